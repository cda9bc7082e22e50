// Files held in memory, for tests, benchmarks and fuzz targets: a file
// system of picture files, each of which may fail with a read error after
// a given number of bytes, and of text files.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/files/byte_file.h"
#include "pc/files/memory_file.h"

namespace ccd::test {

class MemoryFiles final : public FileSystem {
 public:
  struct Entry {
    std::vector<uint8_t> bytes;
    std::optional<size_t> error_after;
  };
  std::map<std::string, Entry> binary;
  std::map<std::string, std::string> text;

  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  std::unique_ptr<ByteFile> open_text(const std::string& name) override;
};

}  // namespace ccd::test
