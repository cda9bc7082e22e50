// The PNG encoder: what it writes must decode, through libpng, to the very
// indexes and palette it was given, and extra chunks must be well framed.
#include "host/picture_files/png_encode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/picture_files/png_file.h"

namespace ccd {
namespace {

namespace fs = std::filesystem;

std::optional<PngPicture> decode(const std::vector<uint8_t>& bytes) {
  const fs::path path = fs::temp_directory_path() /
                        ("ccd_png_" + std::to_string(::getpid()) + ".png");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::nullopt;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  std::optional<PngPicture> picture = read_png_picture(path);
  fs::remove(path);
  return picture;
}

std::vector<PngRgb> grey_palette(size_t entries) {
  std::vector<PngRgb> palette(entries);
  for (size_t i = 0; i < entries; ++i) {
    const auto v = static_cast<uint8_t>(i);
    palette[i] = {v, static_cast<uint8_t>(255 - v),
                  static_cast<uint8_t>(v / 2)};
  }
  return palette;
}

struct Case {
  const char* name;
  uint32_t width;
  uint32_t height;
  size_t palette_entries;
};

TEST(PngEncode, DecodesToTheSameIndexesAndPalette) {
  for (const Case& c :
       {Case{"one pixel", 1, 1, 1}, Case{"differences that wrap", 5, 3, 256},
        Case{"a screen of noise", 640, 480, 256},
        Case{"a 16-colour palette", 33, 7, 16}}) {
    std::vector<uint8_t> indexes(size_t{c.width} * c.height);
    uint32_t noise = 12345;
    for (uint8_t& index : indexes) {
      noise = noise * 1103515245u + 12345u;
      index = static_cast<uint8_t>((noise >> 16) % c.palette_entries);
    }
    if (c.palette_entries == 256 && indexes.size() >= 3)
      indexes[0] = 255, indexes[1] = 0, indexes[2] = 255;  // -255 and +255
    const std::vector<PngRgb> palette = grey_palette(c.palette_entries);
    const std::vector<uint8_t> bytes = encode_palette_png({.width = c.width,
                                                           .height = c.height,
                                                           .indexes = indexes,
                                                           .palette = palette});
    const auto picture = decode(bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->width, c.width) << c.name;
    EXPECT_EQ(picture->height, c.height) << c.name;
    EXPECT_EQ(picture->colour_type, PNG_COLOR_TYPE_PALETTE) << c.name;
    EXPECT_EQ(picture->bit_depth, 8) << c.name;
    EXPECT_EQ(picture->rows, indexes) << c.name;
    EXPECT_EQ(picture->palette, palette) << c.name;
  }
}

TEST(PngEncode, ExtraChunkStandsBeforeThePictureDataWithItsCrc) {
  const std::vector<uint8_t> indexes(8 * 2, 3);
  const std::vector<PngRgb> palette = grey_palette(4);
  const std::string text = std::string("Title") + '\0' + "grey";
  const PngChunk chunk{{'t', 'E', 'X', 't'},
                       std::vector<uint8_t>(text.begin(), text.end())};
  const std::vector<uint8_t> bytes = encode_palette_png(
      {.width = 8, .height = 2, .indexes = indexes, .palette = palette},
      std::span(&chunk, 1));
  ASSERT_TRUE(decode(bytes));
  const std::string file(bytes.begin(), bytes.end());
  const size_t at = file.find("tEXt");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, file.find("IDAT"));
  EXPECT_GT(at, file.find("PLTE"));
  const auto byte = [&](size_t i) { return uint32_t{bytes[i]}; };
  EXPECT_EQ(byte(at - 4) << 24 | byte(at - 3) << 16 | byte(at - 2) << 8 |
                byte(at - 1),
            text.size());
  const size_t crc_at = at + 4 + text.size();
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, bytes.data() + at, static_cast<uInt>(4 + text.size())));
  EXPECT_EQ(byte(crc_at) << 24 | byte(crc_at + 1) << 16 |
                byte(crc_at + 2) << 8 | byte(crc_at + 3),
            crc);
}

TEST(PngEncode, RefusesPicturesItCannotWrite) {
  const std::vector<uint8_t> indexes(4, 0);
  const std::vector<PngRgb> palette = grey_palette(256);
  const std::vector<PngRgb> too_many = grey_palette(257);
  EXPECT_TRUE(
      encode_palette_png(
          {.width = 0, .height = 2, .indexes = indexes, .palette = palette})
          .empty());
  EXPECT_TRUE(
      encode_palette_png(
          {.width = 3, .height = 2, .indexes = indexes, .palette = palette})
          .empty());
  EXPECT_TRUE(encode_palette_png(
                  {.width = 2, .height = 2, .indexes = indexes, .palette = {}})
                  .empty());
  EXPECT_TRUE(
      encode_palette_png(
          {.width = 2, .height = 2, .indexes = indexes, .palette = too_many})
          .empty());
}

}  // namespace
}  // namespace ccd
