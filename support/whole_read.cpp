/*
 * Collects the bytes of a descriptor in chunks of 64 KiB until read returns 0.
 */
#include "support/whole_read.h"

#include <unistd.h>

#include <cerrno>

namespace ccd {

Outcome<std::string> read_to_end(int fd) {
  std::string text;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // Bytes read before the error are dropped with text.
    if (got < 0) return failure_of(errno);
    if (got == 0) return text;
    text.append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace ccd
