// The display of a run on a desktop: a resizable window that shows the
// emulated screen scaled by whole numbers, with black bars around it, and
// passes the keys typed in it to the program. Its title names the program,
// the picture file and its exposure time, and for the first seconds how to
// end the run. Alt+Enter switches between the window and the full screen;
// F12 saves the emulated screen as a PNG file in the current directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/common/host_display.h"
#include "host/displays/window/window_module.h"

namespace ccd {

// True when a video driver that shows a picture can be started here (for
// instance an X11 or Wayland desktop is reachable). Leaves nothing open.
bool sdl_window_reachable();

// Opens the window the request describes; it appears with the first
// present(). Null, with nothing shown, when it cannot be opened.
std::unique_ptr<HostDisplay> open_sdl_window(const WindowRequest& request);

// Pieces of the window's drawing, kept free of the window so that they can
// be checked without a display.

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where a frame of frame_w x frame_h pixels is drawn in an area of
// area_w x area_h: centred, at the size fit_frame_size() gives.
ScreenRect fit_frame(int frame_w, int frame_h, int area_w, int area_h);

// The whole factor for the window's first size: the largest that fits in
// nine tenths of the desktop, at least 1.
int initial_scale(int frame_w, int frame_h, int desktop_w, int desktop_h);

}  // namespace ccd
