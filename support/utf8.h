// Telling well-formed UTF-8 from other bytes, for texts that come from
// outside (file names, command-line words).
#pragma once

#include <cstddef>
#include <string_view>

namespace ccd {

// The length of the valid multi-byte UTF-8 sequence at the start of text,
// or 0 when there is none there (an ASCII byte included). Overlong forms,
// surrogates and values past U+10FFFF are not valid.
size_t utf8_sequence(std::string_view text);

// Whether text starts with a C1 control (U+0080 to U+009F) in UTF-8: some
// terminals and readers act on it as on the bytes 80h to 9Fh, so texts
// from outside write it escaped.
bool starts_with_c1_control(std::string_view text);

}  // namespace ccd
