/*
 * Hands out in-memory entries as files, looked up by exact name, and null for a name the map does
 * not hold.
 */
#include "testkit/memory_files.h"

namespace ccd::test {

std::unique_ptr<ByteFile> MemoryFiles::open_binary(const std::string& name) {
  auto found = binary.find(name);
  if (found == binary.end()) return nullptr;
  auto file = std::make_unique<MemoryFile>(found->second.bytes);
  // Tests whether a limit is set, not its value, so a limit of 0 is passed on too.
  if (found->second.error_after) file->fail_after(*found->second.error_after);
  return file;
}

std::unique_ptr<ByteFile> MemoryFiles::open_text(const std::string& name) {
  auto found = text.find(name);
  if (found == text.end()) return nullptr;
  return std::make_unique<MemoryFile>(found->second);
}

}  // namespace ccd::test
