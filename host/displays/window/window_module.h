// The seam between the host and the window display, which lives in a
// module of its own (ccdpic-window.so) so that only a run that opens a
// window maps SDL and the desktop libraries behind it. The module exports
// one C function, kWindowModuleEntry, that returns its WindowModule table.
// Host and module are built together from this header; the table carries
// the size of the request it was built with, so that a module of another
// build is refused instead of misread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/common/display_input.h"
#include "host/common/host_display.h"

namespace ccd {

class VideoAdapter;

// What the host asks of a window.
// Every member has an initializer, so that a designated initializer may
// name only the members it needs.
struct WindowRequest {
  std::string title = {};
  ScreenshotSaver save_screenshot = {};  // F12 saves the screen through it
  MessageTeller tell = {};               // where the line it returns goes
  WindowStart start = {};                // its first size, or the full screen
};

struct WindowModule {
  uint32_t request_size;  // sizeof(WindowRequest) in the module's build
  // True when a video driver that shows a picture can be started here.
  // Leaves nothing open.
  bool (*reachable)();
  // The window, hidden until its first present(); null when it cannot be
  // opened.
  std::unique_ptr<HostDisplay> (*open)(const WindowRequest& request);
};

using WindowModuleEntry = const WindowModule* (*)();
inline constexpr const char* kWindowModuleEntry = "ccd_window_module";
inline constexpr const char* kWindowModuleFile = "ccdpic-window.so";

}  // namespace ccd
