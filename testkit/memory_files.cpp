#include "testkit/memory_files.h"

namespace ccd::test {

std::unique_ptr<ByteFile> MemoryFiles::open_binary(const std::string& name) {
  auto found = binary.find(name);
  if (found == binary.end()) return nullptr;
  return memory_byte_file(found->second.bytes, found->second.error_after);
}

std::unique_ptr<ByteFile> MemoryFiles::open_text(const std::string& name) {
  auto found = text.find(name);
  if (found == text.end()) return nullptr;
  return std::make_unique<MemoryFile>(found->second);
}

}  // namespace ccd::test
