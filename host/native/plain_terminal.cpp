#include "host/native/plain_terminal.h"

#include <string_view>

#include "host/common/environment_setting.h"

namespace ccd {

namespace {

enum class Plain { no, no_colour, no_term, dumb };

Plain plain_kind(char** environment) {
  // NO_COLOR counts when set to anything but the empty string.
  if (const auto no_colour = environment_setting(environment, "NO_COLOR");
      no_colour && !no_colour->empty())
    return Plain::no_colour;
  const auto term = environment_setting(environment, "TERM");
  if (!term || term->empty()) return Plain::no_term;
  if (*term == "dumb") return Plain::dumb;
  return Plain::no;
}

}  // namespace

std::optional<std::string> plain_terminal_reason(char** environment) {
  switch (plain_kind(environment)) {
    case Plain::no_colour:
      return "NO_COLOR is set";
    case Plain::no_term:
      return "TERM is not set";
    case Plain::dumb:
      return "TERM=dumb";
    case Plain::no:
      break;
  }
  return std::nullopt;
}

std::string plain_terminal_remedy(char** environment) {
  switch (plain_kind(environment)) {
    case Plain::no_colour:
      return "unset NO_COLOR or set it empty to use this terminal";
    case Plain::no_term:
    case Plain::dumb:
      return "set TERM to the terminal's own name (TERM=xterm-256color, say) "
             "to use this terminal";
    case Plain::no:
      break;
  }
  return {};
}

}  // namespace ccd
