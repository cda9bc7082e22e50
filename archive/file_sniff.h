// Whether a file is plainly something other than a picture of the camera,
// judged from its length and its first bytes: an empty file, the start of a
// common file format, or plain text. The camera's files have no signature
// of their own, so a file of one of their good lengths is always a
// picture, and a short or long file is one unless it plainly is not.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ccd::archive {

// How many of the first bytes the plain-text test looks at.
inline constexpr size_t kTextLookahead = 4096;

// None for a picture; else why the file is not one ("it is empty", "it
// starts like a ZIP archive", "it is plain text"). size: the whole
// file's length; head: its first bytes (all of them when fewer than
// kTextLookahead).
std::optional<std::string> not_a_picture(uint64_t size,
                                         std::span<const uint8_t> head);

}  // namespace ccd::archive
