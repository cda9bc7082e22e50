#include "host/native/plain_terminal.h"

#include <string_view>

namespace ccd {

namespace {

// The value of a setting of the environment, nullopt when it is not there.
std::optional<std::string_view> setting(char** environment,
                                        std::string_view name) {
  for (char** entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (text.size() > name.size() && text.starts_with(name) &&
        text[name.size()] == '=')
      return text.substr(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> plain_terminal_reason(char** environment) {
  // NO_COLOR counts when set to anything but the empty string.
  if (const auto no_colour = setting(environment, "NO_COLOR");
      no_colour && !no_colour->empty())
    return "NO_COLOR is set";
  const auto term = setting(environment, "TERM");
  if (!term || term->empty()) return "TERM is not set";
  if (*term == "dumb") return "TERM=dumb";
  return std::nullopt;
}

}  // namespace ccd
