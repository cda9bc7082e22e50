/*
 * Reads a PNG into memory without converting its pixels. read_png_picture opens the file and
 * creates the libpng structs, then read_picture takes header, palette and rows in that order from
 * the one stream. A step that fails returns false, and the structs are destroyed before the empty
 * result is given.
 */
#include <png.h>

#include <cstdio>
#include <memory>

#include "testkit/png_read.h"
#include "testkit/c_file.h"

namespace ccd {

namespace {

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Both reading steps can leave by longjmp from libpng, so each sets its own
// jump point and holds nothing that needs a destructor; the picture's
// storage is sized between them.
bool read_header(Reader& reader, std::FILE* file, PngPicture& picture,
                 size_t& row_bytes) {
  // On an error libpng jumps back here and setjmp returns non-zero. The jump point is dead once
  // this function returns, so the next step needs its own.
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_init_io(reader.png, file);
  png_read_info(reader.png, reader.info);
  picture.width = png_get_image_width(reader.png, reader.info);
  picture.height = png_get_image_height(reader.png, reader.info);
  picture.colour_type = png_get_color_type(reader.png, reader.info);
  picture.bit_depth = png_get_bit_depth(reader.png, reader.info);
  row_bytes = png_get_rowbytes(reader.png, reader.info);
  return true;
}

bool read_palette(Reader& reader, PngPicture& picture) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_colorp plte = nullptr;
  int count = 0;
  // A picture without a PLTE chunk, such as a greyscale one, gets an empty palette and still
  // counts as read.
  if (png_get_PLTE(reader.png, reader.info, &plte, &count) == 0) count = 0;
  picture.palette.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    picture.palette[i] = {plte[i].red, plte[i].green, plte[i].blue};
  return true;
}

bool read_rows(Reader& reader, png_byte* rows, size_t row_bytes,
               uint32_t height) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  // Indexing from a pointer that setjmp never sees changed keeps the
  // arguments safe from a longjmp.
  for (uint32_t y = 0; y < height; ++y)
    png_read_row(reader.png, rows + static_cast<size_t>(y) * row_bytes,
                 nullptr);
  png_read_end(reader.png, nullptr);
  return true;
}

bool read_picture(Reader& reader, std::FILE* file, PngPicture& picture) {
  size_t row_bytes = 0;
  if (!read_header(reader, file, picture, row_bytes)) return false;
  // Each row is read just once, which gives finished rows only for a picture that is not
  // interlaced.
  if (png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE)
    return false;
  if (!read_palette(reader, picture)) return false;
  // The size follows the stored format: a row of 10 pixels takes 30 bytes as 8-bit RGB but 2 bytes
  // at 1 bit per pixel.
  picture.rows.resize(row_bytes * picture.height);
  return read_rows(reader, picture.rows.data(), row_bytes, picture.height);
}

}  // namespace

std::optional<PngPicture> read_png_picture(const std::filesystem::path& path) {
  CFile file{std::fopen(path.c_str(), "rb")};
  if (!file) return std::nullopt;
  Reader reader;
  reader.png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (reader.png == nullptr) return std::nullopt;
  reader.info = png_create_info_struct(reader.png);
  PngPicture picture;
  const bool read =
      reader.info != nullptr && read_picture(reader, file.get(), picture);
  // This also accepts a null info, so it cleans up after a failed png_create_info_struct too.
  png_destroy_read_struct(&reader.png, &reader.info, nullptr);
  if (!read) return std::nullopt;
  return picture;
}

}  // namespace ccd
