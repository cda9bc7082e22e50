#include <unistd.h>

#include <string>

#include "host/picture_files/file_in_place.h"
#include "host/picture_files/png_encode.h"
#include "host/picture_files/png_file.h"
#include "host/picture_files/png_text.h"

namespace ccd {

namespace {

std::span<const uint8_t> encode_screen(const VideoAdapter& video,
                                       const std::vector<PictureText>& texts,
                                       PngEncoder& encoder) {
  const Rgb8Palette colours = rgb8_palette(video.palette());
  return encoder.palette_png({.width = video.width(),
                              .height = video.height(),
                              .indexes = video.pixels(),
                              .palette = colours},
                             text_chunks(texts));
}

// Writes the bytes and closes the file; false when either fails.
bool write_and_close(int fd, std::span<const uint8_t> bytes) {
  std::string error;
  const bool written = write_all(fd, bytes, error);
  return (::close(fd) == 0) && written;
}

}  // namespace

// The picture is encoded in memory, written in one piece to a temporary
// file and then renamed, so that a file of the final name is always
// complete and is replaced only once (file_in_place.h).
bool write_screen_png(const std::filesystem::path& path,
                      const VideoAdapter& video,
                      const std::vector<PictureText>& texts) {
  PngEncoder encoder;
  return write_screen_png(path, video, texts, encoder);
}

bool write_screen_png(const std::filesystem::path& path,
                      const VideoAdapter& video,
                      const std::vector<PictureText>& texts,
                      PngEncoder& encoder) {
  const std::span<const uint8_t> bytes = encode_screen(video, texts, encoder);
  if (bytes.empty()) return false;
  if (is_special_file(path)) {
    const int fd = open_special(path);
    return fd >= 0 && write_and_close(fd, bytes);
  }
  std::filesystem::path partial;
  const int fd = create_partial(path, partial);
  if (fd < 0) return false;
  const bool put = write_and_close(fd, bytes) &&
                   ::rename(partial.c_str(), path.c_str()) == 0;
  if (!put) ::unlink(partial.c_str());
  return put;
}

}  // namespace ccd
