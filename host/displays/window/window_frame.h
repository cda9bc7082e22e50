// Draws the emulated screen onto a window's surface: centred, scaled as
// fit_frame() says, with black bars around it. Whole scale factors on a
// 32-bit surface are written straight from the palette indexes, one row
// converted and then copied for the repeated lines; anything else goes
// through a one-to-one staging surface and SDL's scaling blit. The bars
// are drawn only when the placement changed or the surface was lost, so
// that a new frame usually updates just the frame's own rectangle.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "host/displays/window/window_display.h"
#include "pc/video/video_adapter.h"

namespace ccd {

class WindowFrame {
 public:
  // What draw() changed: the whole surface or the frame's rectangle.
  struct Update {
    bool whole = false;
    SDL_Rect rect{};
  };

  // Nothing drawn (and nothing to update) when the frame or the surface
  // has no pixels.
  std::optional<Update> draw(SDL_Surface* surface, const VideoAdapter& video);
  // The surface's contents are gone (exposed, resized): the next draw
  // draws the bars too.
  void forget() { placed_.reset(); }

 private:
  struct Placement {
    SDL_Surface* surface = nullptr;
    int surface_w = 0;
    int surface_h = 0;
    ScreenRect place;
    bool operator==(const Placement&) const = default;
  };
  struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };

  void blit_fitted(SDL_Surface* surface, const VideoAdapter& video,
                   const SDL_Rect& target);

  std::optional<Placement> placed_;
  std::unique_ptr<SDL_Surface, SurfaceFree> staging_;
};

}  // namespace ccd
