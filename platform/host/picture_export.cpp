#include "platform/host/picture_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/host/png_encode.h"
#include "platform/host/png_text.h"

namespace ccd {
namespace {

constexpr int kNameTries = 100;
// Exports are kept, so they get a stronger deflate level than snapshots:
// on these pictures level 6 packs 5 % tighter than level 1 in about three
// times the time, and the higher levels gain little more for much longer.
constexpr int kExportLevel = 6;

std::string reason(int error_number) { return std::strerror(error_number); }

bool name_taken(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;  // a dangling link counts too
}

// An existing target that is not a regular file (a device, a pipe) is
// written into where it stands: renaming over it would replace the device
// node itself. Opening never waits for a reader.
bool is_special_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

int open_special(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fd;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::filesystem::path directory_of(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// A hidden name of our own next to the target, created exclusively (so it
// never touches another file) with the permissions the umask gives.
int create_partial(const std::filesystem::path& path,
                   std::filesystem::path& partial) {
  for (int n = 0; n < kNameTries; ++n) {
    partial = directory_of(path) /
              ("." + path.filename().string() + "." +
               std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp");
    const int fd =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Puts the file at partial under path unless path exists meanwhile. A hard
// link does that in one step; where the file system has none, the name is
// claimed exclusively first and then replaced.
int link_without_replacing(const std::filesystem::path& partial,
                           const std::filesystem::path& path) {
  if (::link(partial.c_str(), path.c_str()) == 0) {
    ::unlink(partial.c_str());
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  const int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (claim < 0) return errno;
  ::close(claim);
  if (::rename(partial.c_str(), path.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(path.c_str());
  return error;
}

bool write_all(int fd, const std::vector<uint8_t>& bytes, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? reason(errno) : "nothing written";
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> encode_export_png(const GreyPicture& picture,
                                       const std::vector<PictureText>& texts) {
  return encode_grey_png({.width = picture.width,
                          .height = picture.height,
                          .levels = picture.pixels},
                         text_chunks(texts), kExportLevel);
}

std::unique_ptr<PictureExport> PictureExport::claim(std::filesystem::path path,
                                                    bool replace,
                                                    std::string& error) {
  if (!replace && name_taken(path)) {
    error = "the file exists (--export-force replaces it)";
    return nullptr;
  }
  std::filesystem::path partial;
  const int fd = replace && is_special_file(path)
                     ? open_special(path)
                     : create_partial(path, partial);
  if (fd < 0) {
    error = reason(errno);
    return nullptr;
  }
  return std::unique_ptr<PictureExport>(
      new PictureExport(std::move(path), std::move(partial), fd, replace));
}

PictureExport::PictureExport(std::filesystem::path path,
                             std::filesystem::path partial, int fd,
                             bool replace)
    : path_(std::move(path)),
      partial_(std::move(partial)),
      fd_(fd),
      replace_(replace) {}

PictureExport::~PictureExport() {
  if (fd_ >= 0) ::close(fd_);
  if (!done_ && !partial_.empty()) ::unlink(partial_.c_str());
}

bool PictureExport::write(const GreyPicture& picture,
                          const std::vector<PictureText>& texts,
                          std::string& error) {
  const std::vector<uint8_t> bytes = encode_export_png(picture, texts);
  if (bytes.empty()) {
    error = "the picture cannot be encoded";
    return false;
  }
  if (!write_all(fd_, bytes, error)) return false;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    error = reason(errno);
    return false;
  }
  return put_in_place(error);
}

bool PictureExport::put_in_place(std::string& error) {
  if (partial_.empty()) return done_ = true;  // written where it stands
  const int failure =
      replace_ ? (::rename(partial_.c_str(), path_.c_str()) == 0 ? 0 : errno)
               : link_without_replacing(partial_, path_);
  if (failure == EEXIST) {
    error = "the file exists (--export-force replaces it)";
  } else if (failure != 0) {
    error = reason(failure);
  }
  done_ = failure == 0;
  return done_;
}

}  // namespace ccd
