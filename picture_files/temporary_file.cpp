#include "picture_files/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/whole_write.h"

namespace ccd {

namespace {

constexpr int kNameTries = 100;
// How much of the name a hidden name keeps, so that a file left behind
// tells what it was for.
constexpr size_t kNameStart = 32;
constexpr mode_t kOwnerOnly = 0600;
constexpr const char* kEnding = "the run is ending on a signal";

// Errors of link(2) that say the file system has no hard links.
bool no_hard_links(int error_number) {
  return error_number == EPERM || error_number == EOPNOTSUPP ||
         error_number == EMLINK || error_number == ENOSYS;
}

// Errors of O_TMPFILE that say the file system makes no file of no name;
// a kernel that does not know the flag opens the directory: EISDIR.
bool no_nameless_files(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR ||
         error_number == EINVAL;
}

// The umask as /proc tells it, which leaves it untouched; without /proc
// it is set and put back, once, at the first file.
mode_t process_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// The mode a new file gets from the umask.
mode_t new_file_mode() {
  static const mode_t mode = 0666 & ~process_umask();
  return mode;
}

// The start of name, cut where a character of UTF-8 begins.
std::string_view name_start(std::string_view name) {
  if (name.size() <= kNameStart) return name;
  size_t end = kNameStart;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
    --end;
  return name.substr(0, end);
}

// A new file under name that touches no other: created exclusively, never
// through a link, and of mode 600 until it is whole.
OwnedFd create_exclusively(int dir_fd, const std::string& name) {
  return OwnedFd(::openat(dir_fd, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          kOwnerOnly));
}

// Gives the file its final mode. A file system that keeps one mode for all
// its files (FAT) refuses any other to the file's owner: the file keeps
// that mode, as every file there does.
Done give_mode(int fd, mode_t mode) {
  if (::fchmod(fd, mode) == 0 || errno == EPERM) return {};
  return failure_of(errno);
}

// Closes a copy of fd: a file system that keeps writes back reports
// their failure on every close, while fd stays open.
Done flush(int fd) {
  const int copy = ::dup(fd);
  if (copy < 0 || ::close(copy) != 0) return failure_of(errno);
  return {};
}

}  // namespace

Outcome<std::string> hidden_name(std::string_view name) {
  uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != sizeof random)
    return failure_of(errno);
  char letters[17];
  std::snprintf(letters, sizeof letters, "%016llx",
                static_cast<unsigned long long>(random));
  return "." + std::string(name_start(name)) + "." + letters + ".tmp";
}

Outcome<std::unique_ptr<TemporaryFile>> TemporaryFile::write(
    int dir_fd, std::string_view name, std::span<const uint8_t> bytes,
    std::optional<mode_t> mode, Birth birth) {
  std::unique_ptr<TemporaryFile> file(new TemporaryFile(dir_fd));
  file->beside_ = name;
  bool nameless = false;
  if (birth == Birth::nameless_first) {
    const Outcome<bool> made = file->create_nameless();
    if (!made) return made.failure();
    nameless = *made;
  }
  if (!nameless) {
    if (const Done made = file->create_named(); !made) return made.failure();
  }
  if (const Done filled = file->fill(bytes, mode ? *mode : new_file_mode());
      !filled)
    return filled.failure();
  return file;
}

Outcome<bool> TemporaryFile::create_nameless() {
  fd_ = OwnedFd(
      ::openat(dir_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kOwnerOnly));
  if (fd_.valid()) return true;
  if (no_nameless_files(errno)) return false;
  return failure_of(errno);
}

// Hidden names tried until make takes one (true) or fails; false from
// make: the name is someone else's. Each is armed before it is made, so
// that no signal can leave it.
Done TemporaryFile::take_hidden_name(
    const std::function<Outcome<bool>(const std::string&)>& make) {
  for (int n = 0; n < kNameTries; ++n) {
    const Outcome<std::string> hidden = hidden_name(beside_);
    if (!hidden) return hidden.failure();
    const MakingName making;
    if (making.refused()) return Failure{kEnding};
    Outcome<RemovalOnSignal> armed = RemovalOnSignal::arm(dir_fd_, *hidden);
    if (!armed) return armed.failure();
    const Outcome<bool> made = make(*hidden);
    if (made && *made) {
      name_ = *hidden;
      removal_ = armed.take();
      return {};
    }
    armed->disarm();  // the name is someone else's, or not made
    if (!made) return made.failure();
  }
  return failure_of(EEXIST);
}

// A new file under a hidden name, of mode 600 until it is whole.
Done TemporaryFile::create_named() {
  return take_hidden_name([this](const std::string& hidden) -> Outcome<bool> {
    named_fd_ = create_exclusively(dir_fd_, hidden);
    if (named_fd_.valid()) return true;
    if (errno == EEXIST) return false;
    return failure_of(errno);
  });
}

// The bytes, then the final mode; a named file is closed, and the close
// tells whether the bytes reached it.
Done TemporaryFile::fill(std::span<const uint8_t> bytes, mode_t mode) {
  const int fd = fd_.valid() ? fd_.get() : named_fd_.get();
  Done done = write_whole(fd, bytes);
  if (done) done = give_mode(fd, mode);
  if (fd_.valid()) return done ? flush(fd_.get()) : done;
  if (named_fd_.reset() != 0 && done) return failure_of(errno);
  return done;
}

TemporaryFile::~TemporaryFile() { forget_name(); }

void TemporaryFile::forget_name() {
  if (name_.empty()) return;
  ::unlinkat(dir_fd_, name_.c_str(), 0);
  name_.clear();
  removal_.disarm();
}

// The file of no name under name; false when the name is taken. Through
// /proc, or without it by the descriptor itself, which the kernel allows a
// process that may read every directory only.
Outcome<bool> TemporaryFile::link_nameless(const char* name) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_.get());
  if (::linkat(AT_FDCWD, path, dir_fd_, name, AT_SYMLINK_FOLLOW) != 0 &&
      (errno != ENOENT ||
       ::linkat(fd_.get(), "", dir_fd_, name, AT_EMPTY_PATH) != 0))
    return errno == EEXIST ? Outcome<bool>(false) : failure_of(errno);
  if (fd_.reset() != 0) return failure_of(errno);
  return true;
}

// The file of no name under a hidden name, armed before it is linked.
Done TemporaryFile::name_nameless() {
  return take_hidden_name([this](const std::string& hidden) {
    return link_nameless(hidden.c_str());
  });
}

Done TemporaryFile::rename_to(std::string_view name) {
  const std::string target(name);
  if (fd_.valid()) {
    // A free name takes the file at once, with no hidden name on the way.
    const Outcome<bool> linked = link_nameless(target.c_str());
    if (!linked) return linked.failure();
    if (*linked) return {};
    if (const Done named = name_nameless(); !named) return named;
  }
  if (::renameat(dir_fd_, name_.c_str(), dir_fd_, target.c_str()) != 0)
    return failure_of(errno);
  name_.clear();
  removal_.disarm();
  return {};
}

Outcome<bool> TemporaryFile::link_to(std::string_view name) {
  const std::string target(name);
  if (fd_.valid()) return link_nameless(target.c_str());
  if (::linkat(dir_fd_, name_.c_str(), dir_fd_, target.c_str(), 0) != 0) {
    if (errno == EEXIST) return false;
    if (!no_hard_links(errno)) return failure_of(errno);
    return claim_and_rename(target);
  }
  forget_name();
  return true;
}

// The name taken by an empty file of mode 600, armed like the hidden one,
// then replaced by the file. The rename and the disarming are one step as
// far as a handler in another thread can tell, so that it never removes
// the file in place.
Outcome<bool> TemporaryFile::claim_and_rename(const std::string& name) {
  Outcome<RemovalOnSignal> claim = Failure{kEnding};
  {
    const MakingName making;
    if (making.refused()) return Failure{kEnding};
    claim = RemovalOnSignal::arm(dir_fd_, name);
    if (!claim) return claim.failure();
    if (!create_exclusively(dir_fd_, name).valid()) {
      const int error = errno;
      claim->disarm();
      if (error == EEXIST) return false;
      return failure_of(error);
    }
  }
  const MakingName making;
  if (making.refused() ||
      ::renameat(dir_fd_, name_.c_str(), dir_fd_, name.c_str()) != 0) {
    const Failure why = making.refused() ? Failure{kEnding} : failure_of(errno);
    ::unlinkat(dir_fd_, name.c_str(), 0);
    claim->disarm();
    return why;
  }
  claim->disarm();
  name_.clear();
  removal_.disarm();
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
