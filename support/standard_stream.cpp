#include "support/standard_stream.h"

#include <cerrno>

namespace ccd {

void StandardStream::write(std::string_view bytes) {
  const std::lock_guard<std::mutex> held(lock_);
  if (failure_) return;
  if (std::fflush(file_) != 0) {
    failure_ = failure_of(errno);
    return;
  }
  const int fd = ::fileno(file_);
  Done written = fd >= 0 ? write_whole(fd, bytes) : failure_of(EBADF);
  if (!written) failure_ = written.failure();
}

Done StandardStream::written() const {
  const std::lock_guard<std::mutex> held(lock_);
  if (failure_) return *failure_;
  return {};
}

int status_after_output(int status, const StandardStream& out,
                        const StandardStream& err) {
  if (status == 0 && (!out.written() || !err.written())) return 1;
  return status;
}

}  // namespace ccd
