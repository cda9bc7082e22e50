// The window display as the host sees it: loaded from its module the
// first time a run looks for a window, so that a run without one never
// maps SDL. The module is looked for beside the program (a build tree) and
// in the program's library directory of an installed layout.
#pragma once

#include <memory>
#include <string>

#include "host/common/host_display.h"
#include "host/displays/window/window_module.h"
#include "support/outcome.h"

namespace ccd {

// True when a desktop (or a video driver the user chose) is named in the
// environment, the module loads and a video driver that shows a picture
// starts. Without a desktop the module is not even loaded.
bool window_display_reachable();

// The window, or why not: no display, the module cannot be loaded, or the
// window cannot be opened.
Outcome<std::unique_ptr<HostDisplay>> open_window_display(
    const WindowRequest& request);

}  // namespace ccd
