// Whether the terminal a run writes to takes escape sequences: a terminal
// that calls itself dumb (or does not say what it is) and a user who asked
// for no colours (NO_COLOR) get plain text and nothing else, so neither a
// live text screen nor a terminal display.
#pragma once

#include <optional>
#include <string>

namespace ccd {

struct PlainTerminal {
  std::string reason;  // "TERM=dumb", "TERM is not set", "NO_COLOR is set"
  std::string remedy;  // what gives a terminal display there
};

// Why the terminal gets plain text only, and what would change that;
// nullopt when it takes escape sequences.
std::optional<PlainTerminal> plain_terminal(char** environment);

}  // namespace ccd
