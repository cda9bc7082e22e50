/*
 * Keeps the page's files by name and opens each as an in-memory stream that shares ownership of
 * the bytes.
 */
#include "host/web/web_files.h"

#include <algorithm>
#include <span>
#include <utility>

#include "pc/files/memory_file.h"

namespace ccd {

void WebFiles::put(const std::string& name, PageBytes bytes) {
  // Keeps length at least size: 300 bytes given with length 0 count as 300.
  bytes.length = std::max<uint64_t>(bytes.length, bytes.size);
  files_[name] = std::make_shared<const PageBytes>(std::move(bytes));
}

std::unique_ptr<ByteFile> WebFiles::open_binary(const std::string& name) {
  const auto found = files_.find(name);
  if (found == files_.end()) return nullptr;
  // The bytes kept are all a program reads; the file ends after them.
  const PageBytes& page = *found->second;
  // The span owns nothing; the shared pointer passed along keeps its bytes alive.
  return std::make_unique<MemoryFile>(
      std::span<const uint8_t>(page.data.get(), page.size), page.length,
      found->second);
}

std::unique_ptr<ByteFile> WebFiles::open_text(const std::string& name) {
  return open_binary(name);
}

}  // namespace ccd
