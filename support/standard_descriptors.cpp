#include "support/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace ccd {

namespace {

struct StandIn {
  int fd;
  const char* stream;
  int access;  // the other way round from the stream's own
  const char* devices[2];
};

constexpr StandIn kStandIns[] = {
    {STDIN_FILENO, "standard input", O_WRONLY, {"/dev/null", nullptr}},
    {STDOUT_FILENO, "standard output", O_RDONLY, {"/dev/full", "/dev/null"}},
    {STDERR_FILENO, "standard error", O_RDONLY, {"/dev/full", "/dev/null"}},
};

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

int open_stand_in(const StandIn& stand_in) {
  int opened = -1;
  for (const char* device : stand_in.devices) {
    if (device == nullptr) break;
    opened = ::open(device, stand_in.access | O_NOCTTY);
    if (opened >= 0) break;
  }
  return opened;
}

}  // namespace

Done hold_standard_descriptors() {
  // In order: every lower number is open then, so the open() takes the
  // closed number itself (the lowest free one), and it is left open.
  for (const StandIn& stand_in : kStandIns) {
    if (!is_closed(stand_in.fd)) continue;
    if (open_stand_in(stand_in) < 0)
      return Failure{std::string(stand_in.stream) +
                     " is closed, and no stand-in for it can be opened: " +
                     failure_of(errno).reason};
  }
  return {};
}

}  // namespace ccd
