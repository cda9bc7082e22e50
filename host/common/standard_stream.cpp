#include "host/common/standard_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ccd {

namespace {

Failure error_failure(int error) { return Failure{std::strerror(error)}; }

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

Done write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote > 0) {
      bytes.remove_prefix(static_cast<size_t>(wrote));
      continue;
    }
    // A write that takes no byte of a non-empty buffer would do so again.
    if (wrote == 0) return error_failure(EIO);
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd))
      continue;
    return error_failure(errno);
  }
  return {};
}

void StandardStream::write(std::string_view bytes) {
  const std::lock_guard<std::mutex> held(lock_);
  if (failure_) return;
  if (std::fflush(file_) != 0) {
    failure_ = error_failure(errno);
    return;
  }
  const int fd = ::fileno(file_);
  Done written = fd >= 0 ? write_whole(fd, bytes) : error_failure(EBADF);
  if (!written) failure_ = written.failure();
}

Done StandardStream::written() const {
  const std::lock_guard<std::mutex> held(lock_);
  if (failure_) return *failure_;
  return {};
}

}  // namespace ccd
