/*
 * Scans a null-ended array of NAME=value strings and returns a view into the first match.
 */
#include "host/common/environment_setting.h"

namespace ccd {

std::optional<std::string_view> environment_setting(char** environment,
                                                    std::string_view name) {
  for (char** entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    // The size test keeps the index of '=' in range; "PATHS=x" does not match "PATH".
    if (text.size() > name.size() && text.starts_with(name) &&
        text[name.size()] == '=')
      return text.substr(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace ccd
