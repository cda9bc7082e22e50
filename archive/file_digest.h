// SHA-256 digests in lower-case hexadecimal, as info and the sheet's
// catalogue give them: of bytes in memory, of the rest of an open file, of
// what the sheet finds at a name in its folder.
#pragma once

#include <nettle/sha2.h>

#include <cstdint>
#include <span>
#include <string>

#include "support/outcome.h"

namespace ccd::archive {

// A digest taken piece by piece.
class Sha256 {
 public:
  Sha256() { sha256_init(&context_); }
  void add(std::span<const uint8_t> bytes) {
    sha256_update(&context_, bytes.size(), bytes.data());
  }
  // The digest of what was added so far.
  std::string hex() const;

 private:
  sha256_ctx context_;
};

std::string sha256_hex(std::span<const uint8_t> bytes);

// Adds every byte from the open file's offset to its end.
Done add_to_end(int fd, Sha256& digest);

// What is at a name in a folder: nothing, something that is not a regular
// file (a folder, a link, a device), or a regular file with its digest.
struct FoundFile {
  enum class Is { missing, other, regular } is = Is::missing;
  std::string sha256;  // of a regular file
  std::string head;    // its first bytes, up to 16
};

// The name in the open folder folder_fd, opened without following a link.
Outcome<FoundFile> found_file(int folder_fd, const std::string& name);

}  // namespace ccd::archive
