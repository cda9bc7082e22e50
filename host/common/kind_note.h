// The note a host adds when a long picture file name is told another kind
// than the file's own name would be: the native host on standard error,
// the web host in its page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ccd {

// The program's name test, as the host is handed it.
using KindOfName = std::string_view (*)(std::string_view name, bool whole);

// The file's own name: the part of the path after its last '/'.
std::string_view own_name(std::string_view picture_name);
// The kind the file's own name gives, judged as a whole, however long the
// path before it.
std::string_view own_name_kind(std::string_view picture_name,
                               KindOfName kind_of_name);

// What the user can do about it: the native host's --kind option, or, in
// the page, which has no options, a shorter name.
enum class KindRemedy { kind_option, shorter_name };

// Only the first 32 characters of the picture file name tell its kind:
// the kind they give and the one the file's own name (its last part, as
// a whole) would give, when the two differ; nullopt for a shorter name or
// when they agree. kind_of_name is the program's name test.
std::optional<std::string> long_name_note(
    std::string_view program, std::string_view picture_name,
    KindOfName kind_of_name, KindRemedy remedy = KindRemedy::kind_option);

}  // namespace ccd
