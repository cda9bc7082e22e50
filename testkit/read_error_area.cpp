/*
 * Maps the wanted pages plus one, then unmaps the last so that reading runs into a hole. If either
 * step fails, area_ stays null, and opening then gives -1.
 */
#include "testkit/read_error_area.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ccd::test {

ReadErrorArea::ReadErrorArea(int pages) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = static_cast<size_t>(pages) * page;
  // With 4096-byte pages and pages at 2, 12288 bytes are mapped and the first 8192 kept.
  void* area = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return;
  area_ = static_cast<uint8_t*>(area);
  size_ = size;
  if (munmap(area_ + size, page) != 0) {
    munmap(area_, size + page);
    area_ = nullptr;
    size_ = 0;
  }
}

ReadErrorArea::~ReadErrorArea() {
  if (area_ != nullptr) munmap(area_, size_);
}

int ReadErrorArea::open_at_start() const {
  if (area_ == nullptr) return -1;
  const int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || seek_to_start(fd)) return fd;
  close(fd);
  return -1;
}

bool ReadErrorArea::seek_to_start(int fd) const {
  // Offsets in /proc/self/mem are virtual addresses, so the area's own address is the seek target.
  const auto start = reinterpret_cast<off_t>(area_);
  return lseek(fd, start, SEEK_SET) == start;
}

}  // namespace ccd::test
