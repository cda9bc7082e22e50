// The display of a run in a terminal, for instance over SSH. The whole run
// is drawn on the terminal's alternate screen, so that the user's own
// screen is kept: the text screen as the console draws it, the graphics
// screen as pictures, redrawn when it changed at each wait for a key
// (only the last of keys typed ahead) and when the terminal changes size.
// At the end the user's screen comes back with the text screen the run
// left printed below its last line. Keys are read from the terminal one by
// one. F12 saves the screen as a PNG file in the current directory.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/host_display.h"
#include "host/displays/terminal/picture_layout.h"
#include "host/displays/terminal/symbol_sets.h"
#include "support/outcome.h"

namespace ccd {

struct TerminalRequest {
  TerminalForm form = TerminalForm::automatic;
  // The symbols a picture of symbols is drawn with; nullopt: those the
  // terminal's fonts are known to hold.
  std::optional<SymbolSet> symbols;
  int in_fd = 0;                 // the terminal's keys
  std::FILE* out = nullptr;      // the terminal's screen
  std::FILE* err = nullptr;      // messages when not on the terminal itself
  char** environment = nullptr;  // what chafa detects the terminal from
};

// Whether the live text console may draw on the terminal.
enum class ConsoleState { covered, shown, shown_afresh };

// The display shares the terminal with the live text console, which the
// host draws: a terminal session (host/native/terminal_session.h) ties the
// two together.
class TerminalDisplay : public HostDisplay {
 public:
  // The display calls switch_console with covered while it covers the
  // terminal with the graphics screen, with shown once the console may
  // draw there again, and with shown_afresh when others have written to
  // the terminal meanwhile (a shell while the run was stopped).
  virtual void set_console_switch(
      std::function<void(ConsoleState state)> switch_console) = 0;
  // The text screen as plain text as it stands now, to print into the
  // terminal's normal flow when the display gives the terminal back.
  virtual void keep_text_screen(std::string_view plain) = 0;
};

// The display, or why not: no terminal, or libchafa cannot be loaded.
Outcome<std::unique_ptr<TerminalDisplay>> open_terminal_display(
    const TerminalRequest& request);

}  // namespace ccd
