// The entry of the window module: its table of what it offers the host.
#include "host/displays/window/window_module.h"

#include "host/displays/window/window_display.h"

namespace {

constexpr ccd::WindowModule kModule{
    .request_size = sizeof(ccd::WindowRequest),
    .reachable = ccd::sdl_window_reachable,
    .open = ccd::open_sdl_window,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ccd::WindowModule*
ccd_window_module() {
  return &kModule;
}
