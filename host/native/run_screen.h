// What a run is shown on: its display and the output of the emulated text
// screen (console_output.h). A display of its own, headless or a window,
// leaves the text screen to the run's standard output beside it; the
// terminal display shares its terminal with the text screen in a terminal
// session (terminal_session.h).
#pragma once

#include <memory>

#include "host/common/host_display.h"
#include "host/native/console_output.h"

namespace ccd {

class RunScreen {
 public:
  virtual ~RunScreen() = default;

  virtual HostDisplay& display() = 0;
  // Shows the run's text console on out, live when out is a terminal that
  // takes escape sequences: called once, as the run's PC is built, before
  // the program runs. The output lasts as long as the screen.
  virtual ConsoleOutput& show_console(TextConsole& console, StandardStream& out,
                                      bool live) = 0;
  // True where the run's screen covers the terminal, the text screen too:
  // the host's messages wait until the terminal is given back.
  virtual bool holds_terminal() const = 0;
};

// A display of its own, with the text screen beside it.
std::unique_ptr<RunScreen> own_display_screen(
    std::unique_ptr<HostDisplay> display);

}  // namespace ccd
