/*
 * Sends bytes to the descriptor behind a stdio stream and keeps the first failure, which later
 * decides the exit status.
 */
#include "support/standard_stream.h"

#include <cerrno>

namespace ccd {

Done write_after_stdio(std::FILE* file, std::string_view bytes) {
  // Text still in the stdio buffer must go out first, or it would land after these bytes.
  if (std::fflush(file) != 0) return failure_of(errno);
  const int fd = ::fileno(file);
  return fd >= 0 ? write_whole(fd, bytes) : failure_of(EBADF);
}

void StandardStream::write(std::string_view bytes) {
  const std::lock_guard<std::mutex> held(lock_);
  // Checked under the same lock as the write, so no thread writes after another's failure.
  if (failure_) return;
  if (const Done written = write_after_stdio(file_, bytes); !written)
    failure_ = written.failure();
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
