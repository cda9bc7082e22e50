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
#include <memory>
#include <optional>
#include <string>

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

// The display, or why not: no terminal, or libchafa cannot be loaded.
Outcome<std::unique_ptr<HostDisplay>> open_terminal_display(
    const TerminalRequest& request);

}  // namespace ccd
