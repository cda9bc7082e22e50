// The settings of a process's environment, as the host reads them: from
// the environment it was given, not from the process's own.
#pragma once

#include <optional>
#include <string_view>

namespace ccd {

// The value of the setting NAME=value, nullopt when it is not there.
std::optional<std::string_view> environment_setting(char** environment,
                                                    std::string_view name);

}  // namespace ccd
