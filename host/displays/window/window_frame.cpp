/*
 * Turns the adapter's palette indexes into pixels on an SDL surface. draw() checks the sizes,
 * compares the new placement with the one in placed_ to decide whether to clear the surface, and
 * then takes one of two ways: write_scaled() into the locked surface, or blit_fitted() after
 * unlocking it. Both look colours up in a table built afresh for the frame, so a palette change
 * needs no notice. placed_ is stored last, so a draw that returns early leaves it as it was.
 */
#include "host/displays/window/window_frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/video/palette_rgb.h"

namespace ccd {

namespace {

using SurfaceColours = std::array<uint32_t, 256>;

// The palette in the surface's own pixel format.
SurfaceColours surface_colours(const Palette& palette,
                               const SDL_PixelFormat* format) {
  // An index is one byte, so 256 entries cover all its values and the lookups need no bounds
  // check.
  SurfaceColours colours{};
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = SDL_MapRGB(format, intensity_6_to_8(palette[i].r),
                            intensity_6_to_8(palette[i].g),
                            intensity_6_to_8(palette[i].b));
  return colours;
}

// pitch counts bytes and may exceed the visible width, so the row offset is added before the cast
// and x after it. With a pitch of 2624, y = 2 and x = 3 give byte 5248 + 12 = 5260. Works only for
// four-byte pixels.
uint32_t* surface_row(SDL_Surface* surface, int y, int x) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     static_cast<ptrdiff_t>(y) *
                                         surface->pitch) +
         x;
}

// Each index becomes a scale x scale square; the first line of a row of
// squares is converted, the others are copies of it.
void write_scaled(SDL_Surface* surface, const VideoAdapter& video,
                  const ScreenRect& place, int scale) {
  const SurfaceColours colours =
      surface_colours(video.palette(), surface->format);
  const int width = video.width();
  const uint8_t* source = video.pixels().data();
  const size_t line_bytes = static_cast<size_t>(place.w) * sizeof(uint32_t);
  for (int y = 0; y < video.height(); ++y, source += width) {
    const int top = place.y + y * scale;
    uint32_t* first = surface_row(surface, top, place.x);
    // At factor 1 there are no repeated lines, so a plain lookup per pixel is enough.
    if (scale == 1) {
      for (int x = 0; x < width; ++x) first[x] = colours[source[x]];
      continue;
    }
    uint32_t* out = first;
    for (int x = 0; x < width; ++x, out += scale)
      std::fill_n(out, scale, colours[source[x]]);
    for (int k = 1; k < scale; ++k)
      std::memcpy(surface_row(surface, top + k, place.x), first, line_bytes);
  }
}

// The factor when the placement is a whole multiple of the frame.
int whole_scale(const ScreenRect& place, int width, int height) {
  // A 640 x 400 frame placed at 1280 x 800 gives 2; at 960 x 600 the remainder is 320, so the
  // result is 0 and draw() takes the scaling blit.
  if (place.w % width != 0) return 0;
  const int scale = place.w / width;
  return place.h == height * scale ? scale : 0;
}

}  // namespace

std::optional<WindowFrame::Update> WindowFrame::draw(
    SDL_Surface* surface, const VideoAdapter& video) {
  const int width = video.width();
  const int height = video.height();
  // Both ways of drawing read width * height indexes without further checks, so a shorter pixel
  // buffer is turned away here.
  if (surface == nullptr || width <= 0 || height <= 0 ||
      video.pixels().size() < static_cast<size_t>(width) * height)
    return std::nullopt;
  const Placement placement{surface, surface->w, surface->h,
                            fit_frame(width, height, surface->w, surface->h)};
  const ScreenRect& place = placement.place;
  if (place.w <= 0 || place.h <= 0) return std::nullopt;
  // An empty placed_ differs from any placement, so the first draw and the one after forget()
  // clear everything. A new surface pointer does so too, even at the same size.
  const bool whole = placed_ != placement;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
    return std::nullopt;
  // The fill covers the frame's area as well as the bars, so it has to come before the frame is
  // drawn.
  if (whole)
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const SDL_Rect rect{place.x, place.y, place.w, place.h};
  const int scale = whole_scale(place, width, height);
  const bool direct = scale >= 1 && surface->format->BytesPerPixel == 4;
  if (direct) write_scaled(surface, video, place, scale);
  // SDL does not allow a blit on a locked surface, so the lock ends before blit_fitted().
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!direct) blit_fitted(surface, video, rect);
  placed_ = placement;
  return Update{whole, rect};
}

void WindowFrame::blit_fitted(SDL_Surface* surface, const VideoAdapter& video,
                              const SDL_Rect& target) {
  const int width = video.width();
  const int height = video.height();
  // The staging surface is kept from frame to frame and replaced only when the frame size changes.
  if (!staging_ || staging_->w != width || staging_->h != height)
    staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
  if (!staging_) return;
  const SurfaceColours colours =
      surface_colours(video.palette(), staging_->format);
  const uint8_t* source = video.pixels().data();
  for (int y = 0; y < height; ++y, source += width) {
    uint32_t* row = surface_row(staging_.get(), y, 0);
    for (int x = 0; x < width; ++x) row[x] = colours[source[x]];
  }
  // SDL_BlitScaled writes the clipped rectangle back through its last argument, so it gets a copy.
  SDL_Rect to = target;
  SDL_BlitScaled(staging_.get(), nullptr, surface, &to);
}

}  // namespace ccd
