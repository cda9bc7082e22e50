/*
 * Provides the POSIX steps for writing a file: telling devices and pipes apart, opening a
 * descriptor for either case, and writing all bytes to it. Closing the descriptor, renaming the
 * temporary file and removing it after a failure are left to the caller.
 */
#include "host/picture_files/file_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ccd {

namespace {

constexpr int kNameTries = 100;

std::filesystem::path directory_of(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

}  // namespace

bool is_special_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

int open_special(const std::filesystem::path& path) {
  // O_NONBLOCK makes a pipe without a reader fail at once; it is cleared below so that later
  // writes wait instead of failing with EAGAIN.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fd;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int create_partial(const std::filesystem::path& path,
                   std::filesystem::path& partial) {
  for (int n = 0; n < kNameTries; ++n) {
    partial = directory_of(path) /
              ("." + path.filename().string() + "." +
               std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp");
    const int fd =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another number; other errors would repeat.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, std::span<const uint8_t> bytes, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A short write just advances done, while a zero result counts as failure, so the loop cannot
    // spin.
    if (wrote <= 0) {
      error = wrote < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace ccd
