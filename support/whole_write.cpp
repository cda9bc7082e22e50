#include "support/whole_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace ccd {

namespace {

// A non-blocking descriptor that is full: wait until it takes bytes again.
bool wait_until_writable(int fd) {
  pollfd watched{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&watched, 1, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

Done write_whole(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote > 0) {
      bytes = bytes.subspan(static_cast<size_t>(wrote));
      continue;
    }
    // A write that takes no byte of a non-empty buffer would do so again.
    if (wrote == 0) return failure_of(EIO);
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd))
      continue;
    return failure_of(errno);
  }
  return {};
}

Done write_whole(int fd, std::string_view bytes) {
  return write_whole(
      fd,
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace ccd
