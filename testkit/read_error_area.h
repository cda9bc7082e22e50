// Bytes that read and then fail: pages of this process's memory followed
// by a page that is not mapped, read through /proc/self/mem, which gives
// the pages and then fails with EIO, as a failing disk or network file
// would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ccd::test {

class ReadErrorArea {
 public:
  explicit ReadErrorArea(int pages);
  ~ReadErrorArea();
  ReadErrorArea(const ReadErrorArea&) = delete;
  ReadErrorArea& operator=(const ReadErrorArea&) = delete;

  // The readable pages, to fill before reading; empty when the memory
  // could not be had.
  std::span<uint8_t> bytes() { return {area_, size_}; }
  // /proc/self/mem, opened and placed at the first byte; -1 when it cannot
  // be (no /proc, or no memory).
  int open_at_start() const;
  // Places fd at the first byte again; false when it cannot.
  bool seek_to_start(int fd) const;

 private:
  uint8_t* area_ = nullptr;
  size_t size_ = 0;
};

}  // namespace ccd::test
