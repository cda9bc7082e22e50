// The note a host adds when a long picture file name is told another kind
// than the file's own name would be: the native host on standard error,
// the web host in its page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ccd {

// Only the first 32 characters of the picture file name tell its kind:
// the kind they give and the one the file's own name (its last part, as
// a whole) would give, when the two differ; nullopt for a shorter name or
// when they agree. kind_of_name is the program's name test.
std::optional<std::string> long_name_note(
    std::string_view program, std::string_view picture_name,
    std::string_view (*kind_of_name)(std::string_view name, bool whole));

}  // namespace ccd
