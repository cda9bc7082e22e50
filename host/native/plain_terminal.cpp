/*
 * Checks two environment variables in turn and returns the first reason found for plain text, so a
 * non-empty NO_COLOR wins over whatever TERM holds.
 */
#include "host/native/plain_terminal.h"

#include <string_view>

#include "host/common/environment_setting.h"

namespace ccd {

std::optional<PlainTerminal> plain_terminal(char** environment) {
  // NO_COLOR counts when set to anything but the empty string.
  if (const auto no_colour = environment_setting(environment, "NO_COLOR");
      no_colour && !no_colour->empty())
    return PlainTerminal{"NO_COLOR is set",
                         "unset NO_COLOR or set it empty to use this terminal"};
  constexpr std::string_view kNameTheTerminal =
      "set TERM to the terminal's own name (TERM=xterm-256color, say) to use "
      "this terminal";
  const auto term = environment_setting(environment, "TERM");
  // An empty TERM counts as unset; testing for both here also means *term below never reads an
  // empty optional.
  if (!term || term->empty())
    return PlainTerminal{"TERM is not set", std::string(kNameTheTerminal)};
  if (*term == "dumb")
    return PlainTerminal{"TERM=dumb", std::string(kNameTheTerminal)};
  return std::nullopt;
}

}  // namespace ccd
