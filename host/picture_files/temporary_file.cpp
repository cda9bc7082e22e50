/*
 * Writes bytes under a hidden temporary name and then gives the complete file its final name by
 * rename or hard link. The object owns the temporary name until one of these succeeds; before
 * that, its destructor deletes the file, which is how each early return cleans up. Creating the
 * file and arming its removal on a signal happen with signals held, as do putting it in place and
 * disarming, so the flag, the armed record and the directory entry change together.
 */
#include "host/picture_files/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ccd {

namespace {

constexpr int kNameTries = 100;

// Errors of link(2) that say the file system has no hard links.
bool no_hard_links(int error_number) {
  return error_number == EPERM || error_number == EOPNOTSUPP ||
         error_number == EMLINK || error_number == ENOSYS;
}

}  // namespace

Failure failure_of(int error_number) {
  return Failure{std::strerror(error_number)};
}

// With NAME_MAX 255, process 1234 and n 0, the tail ".1234.0.tmp" takes 11 characters and the
// leading dot 1, which leaves 243 for the name.
std::string temporary_name(std::string_view name, int n) {
  const std::string tail =
      "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp";
  const size_t room = NAME_MAX - 1 - tail.size();
  return "." + std::string(name.substr(0, room)) + tail;
}

// A write may take only part of the bytes, so the rest is offered again; an interrupted call is
// simply repeated.
Done write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return failure_of(errno);
    if (wrote == 0) return Failure{"nothing written"};
    bytes = bytes.subspan(static_cast<size_t>(wrote));
  }
  return {};
}

Outcome<std::unique_ptr<TemporaryFile>> TemporaryFile::write(
    int dir_fd, std::string_view name, std::span<const uint8_t> bytes,
    std::optional<mode_t> mode) {
  std::unique_ptr<TemporaryFile> file(new TemporaryFile(dir_fd));
  if (const Done created = file->create(name, mode); !created)
    return created.failure();
  Done written = write_all(file->fd_, bytes);
  // Closed before the file can be put in place, because a write error may surface only here.
  // Clearing fd_ keeps the destructor from closing the number a second time.
  const int closed = ::close(file->fd_);
  file->fd_ = -1;
  if (written && closed != 0) written = failure_of(errno);
  if (!written) return written.failure();
  return file;
}

Done TemporaryFile::create(std::string_view beside,
                           std::optional<mode_t> mode) {
  for (int n = 0; n < kNameTries; ++n) {
    name_ = temporary_name(beside, n);
    // Held anew for each try and released at its end, so a pending signal waits for one attempt at
    // most.
    const HeldSignals held;
    fd_ = ::openat(dir_fd_, name_.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      exists_ = true;
      removal_.emplace(dir_fd_, name_.c_str());
      break;
    }
    if (errno != EEXIST) return failure_of(errno);
  }
  if (fd_ < 0) return failure_of(EEXIST);
  // Set on the open file because the umask would cut bits from a mode passed to openat.
  if (mode && ::fchmod(fd_, *mode) != 0) return failure_of(errno);
  return {};
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!exists_) return;
  const HeldSignals held;
  ::unlinkat(dir_fd_, name_.c_str(), 0);
  removal_.reset();
}

Done TemporaryFile::rename_to(std::string_view name) {
  const std::string target(name);
  const HeldSignals held;
  if (::renameat(dir_fd_, name_.c_str(), dir_fd_, target.c_str()) != 0)
    return failure_of(errno);
  // Cleared only after success: a failed rename leaves the file to the destructor.
  exists_ = false;
  removal_.reset();
  return {};
}

Outcome<bool> TemporaryFile::link_to(std::string_view name) {
  const std::string target(name);
  if (::linkat(dir_fd_, name_.c_str(), dir_fd_, target.c_str(), 0) != 0) {
    if (errno == EEXIST) return false;
    if (!no_hard_links(errno)) return failure_of(errno);
    return claim_and_rename(target);
  }
  // The target already has its own link to the data, so deleting the temporary name leaves the
  // file whole.
  const HeldSignals held;
  ::unlinkat(dir_fd_, name_.c_str(), 0);
  exists_ = false;
  removal_.reset();
  return true;
}

// The exclusive create decides who gets the name; the rename then replaces that empty placeholder.
Outcome<bool> TemporaryFile::claim_and_rename(const std::string& name) {
  const int claim =
      ::openat(dir_fd_, name.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (claim < 0) {
    if (errno == EEXIST) return false;
    return failure_of(errno);
  }
  ::close(claim);
  if (const Done renamed = rename_to(name); !renamed) {
    ::unlinkat(dir_fd_, name.c_str(), 0);
    return renamed.failure();
  }
  return true;
}

Outcome<bool> write_new_file(int dir_fd, std::string_view name,
                             std::span<const uint8_t> bytes) {
  Outcome<std::unique_ptr<TemporaryFile>> file =
      TemporaryFile::write(dir_fd, name, bytes);
  if (!file) return file.failure();
  return (*file)->link_to(name);
}

}  // namespace ccd
