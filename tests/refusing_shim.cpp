// Loaded with LD_PRELOAD, makes the file system look like one that has
// no files of no name and, on request, no hard links (as FAT has
// neither): CCD_REFUSE lists what is refused, "tmpfile" (an open with
// O_TMPFILE fails with EOPNOTSUPP) and "link" (link and linkat fail with
// EPERM). Everything else goes on to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool refused(const char* what) {
  const char* list = std::getenv("CCD_REFUSE");
  return list != nullptr && std::strstr(list, what) != nullptr;
}

bool refused_open(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE && refused("tmpfile");
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t mode_of(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
             ? static_cast<mode_t>(va_arg(arguments, unsigned))
             : 0;
}

int refuse(int error_number) {
  errno = error_number;
  return -1;
}

using OpenAt = int (*)(int, const char*, int, ...);
using Open = int (*)(const char*, int, ...);

int open_at(const char* name, int dir_fd, const char* path, int flags,
            mode_t mode) {
  if (refused_open(flags)) return refuse(EOPNOTSUPP);
  return next<OpenAt>(name)(dir_fd, path, flags, mode);
}

int open_plain(const char* name, const char* path, int flags, mode_t mode) {
  if (refused_open(flags)) return refuse(EOPNOTSUPP);
  return next<Open>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int openat(int dir_fd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return open_at("openat", dir_fd, path, flags, mode);
}

int openat64(int dir_fd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return open_at("openat64", dir_fd, path, flags, mode);
}

int __openat_2(int dir_fd, const char* path, int flags) {
  return open_at("openat", dir_fd, path, flags, 0);
}

int __openat64_2(int dir_fd, const char* path, int flags) {
  return open_at("openat64", dir_fd, path, flags, 0);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return open_plain("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  return open_plain("open64", path, flags, mode);
}

int link(const char* from, const char* to) {
  if (refused("link")) return refuse(EPERM);
  return next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to,
           int flags) {
  if (refused("link")) return refuse(EPERM);
  return next<int (*)(int, const char*, int, const char*, int)>("linkat")(
      from_dir, from, to_dir, to, flags);
}
}
