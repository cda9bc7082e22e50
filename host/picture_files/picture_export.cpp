#include "host/picture_files/picture_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/picture_files/file_in_place.h"
#include "host/picture_files/png_encode.h"
#include "host/picture_files/png_text.h"

namespace ccd {
namespace {

// The picture's own bytes carry sensor noise in their low bits, which the
// Average filter predicts best: at the fastest level it packs them 5 %
// larger than level 2 would, in 40 % of the time, and 2.5 % larger than the
// Sub filter at level 6 did, in 30 % of the time (bench/README.md).
constexpr PngPacking kExportPacking{PngFilter::average, 1};

std::string reason(int error_number) { return std::strerror(error_number); }

bool name_taken(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;  // a dangling link counts too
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

}  // namespace

std::span<const uint8_t> encode_export_png(
    const GreyPicture& picture, const std::vector<PictureText>& texts,
    PngEncoder& encoder) {
  return encoder.grey_png({.width = picture.width,
                           .height = picture.height,
                           .levels = picture.pixels},
                          text_chunks(texts), kExportPacking);
}

std::vector<uint8_t> encode_export_png(const GreyPicture& picture,
                                       const std::vector<PictureText>& texts) {
  PngEncoder encoder;
  const std::span<const uint8_t> file =
      encode_export_png(picture, texts, encoder);
  return {file.begin(), file.end()};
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
  PngEncoder encoder;
  const std::span<const uint8_t> bytes =
      encode_export_png(picture, texts, encoder);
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
