// SHA-256 digests of what the sheet writes and finds in its folder, in
// lower-case hexadecimal as the catalogue records them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "support/outcome.h"

namespace ccd::archive {

std::string sha256_hex(std::span<const uint8_t> bytes);

// What is at a name in a folder: nothing, something that is not a regular
// file (a folder, a link, a device), or a regular file with its digest.
struct FoundFile {
  enum class Is { missing, other, regular } is = Is::missing;
  std::string sha256;  // of a regular file
};

// The name in the open folder folder_fd, opened without following a link.
Outcome<FoundFile> found_file(int folder_fd, const std::string& name);

}  // namespace ccd::archive
