// A run on the terminal display: the display draws the whole run on the
// terminal's alternate screen, the live text screen too, which it covers
// with the graphics screen and gives back; when it gives the terminal back
// it prints the text screen as the run left it into the terminal's normal
// flow. Built only where the terminal display is.
#pragma once

#include <memory>

#include "host/displays/terminal/terminal_display.h"
#include "host/native/run_screen.h"

namespace ccd {

std::unique_ptr<RunScreen> terminal_session(
    std::unique_ptr<TerminalDisplay> display);

}  // namespace ccd
