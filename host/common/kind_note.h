// The note a host adds when a long picture file name is told another kind
// than the file's own name would be: the native host on standard error,
// the web host in its page. It is written from what the run tells of its
// name test (loaded_picture.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/machine/loaded_picture.h"

namespace ccd {

// What the user can do about it: the native host's --kind option, or, in
// the page, which has no options, a shorter name.
enum class KindRemedy { kind_option, shorter_name };

// Only the first 32 characters of the picture file name tell its kind:
// the kind they gave and the one the file's own name (its last part, as a
// whole) would give, when the two differ; nullopt when the name was not
// cut, when they agree or when the kind was not told by the name.
std::optional<std::string> long_name_note(
    std::string_view program, const KindJudgement& judgement,
    KindRemedy remedy = KindRemedy::kind_option);

}  // namespace ccd
