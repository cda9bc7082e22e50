#include "testkit/memory_files.h"

namespace ccd::test {

std::unique_ptr<ByteFile> MemoryFiles::open_binary(const std::string& name) {
  auto found = binary.find(name);
  if (found == binary.end()) return nullptr;
  return std::make_unique<MemoryByteFile>(found->second.bytes,
                                          found->second.error_after);
}

bool MemoryFiles::read_text(const std::string& name, std::string& out) {
  auto found = text.find(name);
  if (found == text.end()) return false;
  out = found->second;
  return true;
}

}  // namespace ccd::test
