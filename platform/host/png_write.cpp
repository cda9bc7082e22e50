#include <cstdio>
#include <system_error>

#include "platform/files/c_file.h"
#include "platform/host/png_encode.h"
#include "platform/host/png_file.h"
#include "platform/host/png_text.h"

namespace ccd {

namespace {

std::vector<uint8_t> encode_screen(const VideoAdapter& video,
                                   const std::vector<PictureText>& texts) {
  const Rgb8Palette colours = rgb8_palette(video.palette());
  return encode_palette_png({.width = video.width(),
                             .height = video.height(),
                             .indexes = video.pixels(),
                             .palette = colours},
                            text_chunks(texts));
}

bool write_whole(const std::filesystem::path& path,
                 const std::vector<uint8_t>& bytes) {
  CFile file{std::fopen(path.c_str(), "wb")};
  if (!file) return false;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return (std::fclose(file.release()) == 0) && written;
}

}  // namespace

// The picture is encoded in memory, written in one piece under a temporary
// name and then renamed, so that a file of the final name is always
// complete and is replaced only once. A name that stands for something
// other than a file or nothing (a device such as /dev/stdout, a FIFO) is
// written to directly: renaming would put a file in its place.
bool write_screen_png(const std::filesystem::path& path,
                      const VideoAdapter& video,
                      const std::vector<PictureText>& texts) {
  const std::vector<uint8_t> bytes = encode_screen(video, texts);
  if (bytes.empty()) return false;
  std::error_code error;
  const std::filesystem::file_status target =
      std::filesystem::status(path, error);
  if (std::filesystem::exists(target) &&
      !std::filesystem::is_regular_file(target))
    return !std::filesystem::is_directory(target) && write_whole(path, bytes);
  std::filesystem::path partial = path;
  partial += ".tmp";
  const bool written = write_whole(partial, bytes);
  if (written) std::filesystem::rename(partial, path, error);
  if (!written || error) std::filesystem::remove(partial, error);
  return written && !error;
}

}  // namespace ccd
