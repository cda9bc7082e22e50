#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/files/c_file.h"
#include "platform/host/png_file.h"

namespace ccd {

namespace {

// libpng leaves this function by longjmp on an error, so it holds nothing
// that needs a destructor.
bool encode(std::FILE* file, const VideoAdapter& video) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_color plte[256];
  for (int i = 0; i < 256; ++i) {
    const Rgb6& entry = video.palette()[i];
    plte[i] = {intensity_6_to_8(entry.r), intensity_6_to_8(entry.g),
               intensity_6_to_8(entry.b)};
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, video.width(), video.height(), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte, 256);
  // Snapshots are written at every key wait: the fastest deflate level
  // keeps that instant at the price of a slightly larger file.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  const png_byte* row = video.pixels().data();
  for (uint32_t y = 0; y < video.height(); ++y, row += video.width())
    png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The picture is written under a temporary name and then renamed, so that
// a file of the final name is always complete.
bool write_screen_png(const std::filesystem::path& path,
                      const VideoAdapter& video) {
  std::filesystem::path partial = path;
  partial += ".tmp";
  bool written = false;
  if (CFile file{std::fopen(partial.c_str(), "wb")}) {
    written = encode(file.get(), video);
    written = (std::fclose(file.release()) == 0) && written;
  }
  std::error_code error;
  if (written) std::filesystem::rename(partial, path, error);
  if (!written || error) std::filesystem::remove(partial, error);
  return written && !error;
}

}  // namespace ccd
