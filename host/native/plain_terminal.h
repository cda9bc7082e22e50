// Whether the terminal a run writes to takes escape sequences: a terminal
// that calls itself dumb (or does not say what it is) and a user who asked
// for no colours (NO_COLOR) get plain text and nothing else, so neither a
// live text screen nor a terminal display.
#pragma once

#include <optional>
#include <string>

namespace ccd {

// Why the terminal gets plain text only ("TERM=dumb", "TERM is not set",
// "NO_COLOR is set"), or nullopt when it takes escape sequences.
std::optional<std::string> plain_terminal_reason(char** environment);

// What gives a terminal display there ("unset NO_COLOR ..."); empty when
// the terminal takes escape sequences.
std::string plain_terminal_remedy(char** environment);

}  // namespace ccd
