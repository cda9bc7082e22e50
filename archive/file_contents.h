// A picture file read once from the host: opened, looked at through the
// open descriptor, its bytes taken up to what the loader can use, and, on
// request, its SHA-256 over every byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/outcome.h"

namespace ccd::archive {

struct FileContents {
  uint64_t size = 0;           // the whole file's length
  std::vector<uint8_t> bytes;  // its first bytes, as many as loading reads
  std::string sha256;          // in lower-case hexadecimal; empty unless asked
};

struct ContentsChoice {
  bool digest = false;   // whether the SHA-256 is wanted
  bool no_link = false;  // whether a link at path is refused
};

// Regular files only: a directory, a device or a pipe is refused.
Outcome<FileContents> read_file_contents(const std::string& path,
                                         const ContentsChoice& choice);

}  // namespace ccd::archive
