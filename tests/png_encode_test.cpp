// The PNG encoder: what it writes must decode, through libpng, to the very
// indexes and palette it was given, and extra chunks must be well framed.
#include "picture_files/png_encode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/png_read.h"

namespace ccd {
namespace {

namespace fs = std::filesystem;

// Goes through a real file because read_png_picture takes a path. An empty result means either
// that the file could not be opened or that the reader gave no picture back.
std::optional<PngPicture> decode(const std::vector<uint8_t>& bytes) {
  // The process number keeps test programs running side by side off each other's file. Within one
  // process each call uses the same path, so the picture must be read and the file removed before
  // the next call.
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

// The three parts of an entry differ on purpose, so a swapped channel shows up: entry 200 is {200,
// 55, 100}. Entry 256 wraps to the same colour as entry 0, which does no harm where only the
// number of entries matters.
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
  // Also the bound for the generated indexes, so that none points past the palette.
  size_t palette_entries;
};

TEST(PngEncode, DecodesToTheSameIndexesAndPalette) {
  for (const Case& c :
       {Case{"one pixel", 1, 1, 1}, Case{"differences that wrap", 5, 3, 256},
        Case{"a screen of noise", 640, 480, 256},
        Case{"a 16-colour palette", 33, 7, 16}}) {
    std::vector<uint8_t> indexes(size_t{c.width} * c.height);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    uint32_t noise = 12345;
    for (uint8_t& index : indexes) {
      // The unsigned product wraps modulo 2^32 by design. The index is taken from the upper half
      // because the low bits of such a generator repeat after short periods.
      noise = noise * 1103515245u + 12345u;
      index = static_cast<uint8_t>((noise >> 16) % c.palette_entries);
    }
    // The three values need a first row of at least three pixels and a palette that reaches 255.
    // Modulo 256 the two steps become 1 and 255, which a decoder must add back with the same wrap.
    if (c.palette_entries == 256 && indexes.size() >= 3)
      indexes[0] = 255, indexes[1] = 0, indexes[2] = 255;  // -255 and +255
    const std::vector<PngRgb> palette = grey_palette(c.palette_entries);
    const Outcome<std::vector<uint8_t>> bytes =
        encode_palette_png({.width = c.width,
                            .height = c.height,
                            .indexes = indexes,
                            .palette = palette});
    ASSERT_TRUE(bytes) << c.name << ": " << bytes.reason();
    const auto picture = decode(*bytes);
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->width, c.width) << c.name;
    EXPECT_EQ(picture->height, c.height) << c.name;
    EXPECT_EQ(picture->colour_type, PNG_COLOR_TYPE_PALETTE) << c.name;
    // Stays 8 even for the palettes of 1 and 16 colours: each index takes a whole byte and is not
    // packed, so the rows can be compared with the indexes directly.
    EXPECT_EQ(picture->bit_depth, 8) << c.name;
    EXPECT_EQ(picture->rows, indexes) << c.name;
    EXPECT_EQ(picture->palette, palette) << c.name;
  }
}

// Bytes that reach every filter's corner cases: full swings that wrap
// modulo 256 between neighbours on both axes, runs, and noise.
std::vector<uint8_t> rugged_levels(uint32_t width, uint32_t height) {
  // The width is widened first, so the product is formed as size_t.
  std::vector<uint8_t> levels(size_t{width} * height);
  uint32_t noise = 777;
  for (size_t i = 0; i < levels.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const size_t x = i % width, y = i / width;
    // The rows take turns by y modulo 3. Row 0 runs 0, 255, 0, 255; row 1 climbs by 7 and wraps,
    // from 253 at x = 36 to 4 at x = 37; row 2 is noise. Neighbouring rows therefore differ in
    // kind, which exercises a filter that looks upwards as well as one that looks left.
    levels[i] = (y % 3 == 0)   ? static_cast<uint8_t>((x % 2) * 255)
                : (y % 3 == 1) ? static_cast<uint8_t>(x * 7 + y)
                               : static_cast<uint8_t>(noise >> 16);
  }
  return levels;
}

std::string filter_name(PngFilter filter) {
  return filter == PngFilter::sub ? "Sub" : "Average";
}

TEST(PngEncode, BothFiltersDecodeToTheSameGreyLevels) {
  struct Size {
    uint32_t width, height;
  };
  // Sub predicts a byte from its left neighbour, Average from the left and upper ones, and a
  // neighbour outside the picture counts as 0. The one-column and one-row sizes leave only one of
  // the two neighbours, and 1 x 1 leaves neither.
  for (const PngFilter filter : {PngFilter::sub, PngFilter::average}) {
    // One block of rows, several, and rows longer than a block.
    for (const Size size :
         {Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{611, 576}, Size{70000, 2}}) {
      const std::vector<uint8_t> levels =
          rugged_levels(size.width, size.height);
      const Outcome<std::vector<uint8_t>> bytes = encode_grey_png(
          {.width = size.width, .height = size.height, .levels = levels}, {},
          filter);
      const std::string what = filter_name(filter) + ", " +
                               std::to_string(size.width) + " x " +
                               std::to_string(size.height);
      ASSERT_TRUE(bytes) << what << ": " << bytes.reason();
      const auto picture = decode(*bytes);
      ASSERT_TRUE(picture) << what;
      EXPECT_EQ(picture->colour_type, PNG_COLOR_TYPE_GRAY) << what;
      EXPECT_EQ(picture->width, size.width) << what;
      EXPECT_EQ(picture->rows, levels) << what;
      // Filtered in the picture's own memory, with room reserved or not,
      // the file is the same.
      for (const bool reserved : {false, true}) {
        // Built anew on each turn, since the call filters inside this vector and the levels must
        // stay whole for the next comparison.
        std::vector<uint8_t> own;
        // One filter byte per row comes on top of the levels: 611 x 576 has 351936 levels and
        // needs 612 * 576 = 352512 bytes. Reserving comes before the assignment, which then fits
        // into the room already there.
        if (reserved) own.reserve((size.width + 1) * size.height);
        own = levels;
        PngEncoder encoder;
        const PngFileBytes in_place =
            encoder.grey_png_in_place(size.width, size.height, own, {}, filter);
        ASSERT_TRUE(in_place) << what << ": " << in_place.reason();
        EXPECT_EQ(std::vector<uint8_t>(in_place->begin(), in_place->end()),
                  *bytes)
            << what << (reserved ? ", reserved" : "");
      }
    }
  }
}

// An encoder keeps its buffers from one picture to the next: a smaller
// picture after a larger one, or one of another kind, must come out as a
// fresh encoder writes it, with nothing left over from before.
TEST(PngEncode, AnEncoderUsedAgainWritesWhatAFreshOneWrites) {
  const std::vector<uint8_t> large = rugged_levels(640, 480);
  const std::vector<uint8_t> small = rugged_levels(33, 7);
  const std::vector<PngRgb> palette = grey_palette(256);
  const PngFilter export_like = PngFilter::average;
  PngEncoder encoder;
  // Only success is checked here; the call is made to fill the encoder's buffers with 307200
  // levels before the 231 of the small picture.
  ASSERT_TRUE(encoder.grey_png({.width = 640, .height = 480, .levels = large},
                               {}, export_like));
  // The small picture's levels serve as indexes here. They can be any byte value, hence the full
  // palette of 256.
  const PngFileBytes again = encoder.palette_png(
      {.width = 33, .height = 7, .indexes = small, .palette = palette});
  const Outcome<std::vector<uint8_t>> fresh = encode_palette_png(
      {.width = 33, .height = 7, .indexes = small, .palette = palette});
  ASSERT_TRUE(again && fresh);
  // Compared before the encoder is called again, because the next picture goes through the same
  // buffers.
  EXPECT_EQ(std::vector<uint8_t>(again->begin(), again->end()), *fresh);
  const PngFileBytes grey = encoder.grey_png(
      {.width = 33, .height = 7, .levels = small}, {}, export_like);
  const Outcome<std::vector<uint8_t>> fresh_grey = encode_grey_png(
      {.width = 33, .height = 7, .levels = small}, {}, export_like);
  ASSERT_TRUE(grey && fresh_grey);
  EXPECT_EQ(std::vector<uint8_t>(grey->begin(), grey->end()), *fresh_grey);
  // The reused encoder's file has just been found equal to this one, so decoding one of them
  // vouches for both.
  const auto picture = decode(*fresh);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rows, small);
}

TEST(PngEncode, ExtraChunkStandsBeforeThePictureDataWithItsCrc) {
  // Index 3 is the last entry of the palette of four.
  const std::vector<uint8_t> indexes(8 * 2, 3);
  const std::vector<PngRgb> palette = grey_palette(4);
  // A tEXt chunk holds a keyword, a zero byte and the text, here 5 + 1 + 4 = 10 bytes. The zero is
  // added as a character because a plain literal would be cut short at it.
  const std::string text = std::string("Title") + '\0' + "grey";
  const PngChunk chunk{{'t', 'E', 'X', 't'},
                       std::vector<uint8_t>(text.begin(), text.end())};
  const Outcome<std::vector<uint8_t>> encoded = encode_palette_png(
      {.width = 8, .height = 2, .indexes = indexes, .palette = palette},
      std::span(&chunk, 1));
  ASSERT_TRUE(encoded) << encoded.reason();
  const std::vector<uint8_t>& bytes = *encoded;
  ASSERT_TRUE(decode(bytes));
  const std::string file(bytes.begin(), bytes.end());
  // Finds the chunk's type, the fixed point from which the other fields are reached: the length
  // lies in the four bytes before it, the data starts four bytes after it.
  const size_t at = file.find("tEXt");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, file.find("IDAT"));
  EXPECT_GT(at, file.find("PLTE"));
  // Widened to 32 bits without a sign, so that a byte of 128 or more can be shifted up by 24.
  const auto byte = [&](size_t i) { return uint32_t{bytes[i]}; };
  // The length is stored highest byte first and counts the data alone, without type or CRC: 0, 0,
  // 0, 10.
  EXPECT_EQ(byte(at - 4) << 24 | byte(at - 3) << 16 | byte(at - 2) << 8 |
                byte(at - 1),
            text.size());
  const size_t crc_at = at + 4 + text.size();
  // The CRC covers type and data but not the length, so 14 bytes from the type onwards.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, bytes.data() + at, static_cast<uInt>(4 + text.size())));
  EXPECT_EQ(byte(crc_at) << 24 | byte(crc_at + 1) << 16 |
                byte(crc_at + 2) << 8 | byte(crc_at + 3),
            crc);
}

// A picture no PNG file can hold is refused with the reason in words, for
// the message that tells the user why nothing was written.
TEST(PngEncode, RefusesPicturesItCannotWriteAndSaysWhy) {
  // Four bytes are enough for 2 x 2 but not for the six pixels of 3 x 2. The palette cases use 2 x
  // 2 so that the palette is the only thing wrong with them.
  const std::vector<uint8_t> indexes(4, 0);
  const std::vector<PngRgb> palette = grey_palette(256);
  const std::vector<PngRgb> too_many = grey_palette(257);
  // A picture accepted by mistake yields a text that matches none of the reasons, so the
  // comparison fails and shows what happened.
  const auto why = [](const PngFileBytes& file) {
    return file ? std::string("(written)") : file.reason();
  };
  // Every palette picture holds the four indexes above.
  const auto palette_png = [&](uint32_t width, uint32_t height,
                               std::span<const PngRgb> colours) {
    return why(PngEncoder().palette_png({.width = width,
                                         .height = height,
                                         .indexes = indexes,
                                         .palette = colours}));
  };
  const auto grey_png = [&](uint32_t width, uint32_t height,
                            std::span<const uint8_t> levels) {
    return why(PngEncoder().grey_png(
        {.width = width, .height = height, .levels = levels}, {},
        PngFilter::sub));
  };
  struct Case {
    const char* name;
    std::string got;
    const char* reason;
  };
  // The cases without levels also fix the order of the checks: the dimensions are judged before
  // the number of bytes. 2147483648 is one more than the largest width PNG allows, 2^31 - 1.
  for (const Case& c : {
           Case{"no columns", palette_png(0, 2, palette),
                "the picture has no pixels (0 x 2)"},
           Case{"no rows", grey_png(2, 0, {}),
                "the picture has no pixels (2 x 0)"},
           Case{"wider than PNG allows", grey_png(0x80000000u, 1, {}),
                "the picture is larger than a PNG file can hold (2147483648 x "
                "1)"},
           Case{"fewer indexes than pixels", palette_png(3, 2, palette),
                "the picture of 3 x 2 pixels came with only 4 bytes"},
           Case{"fewer levels than pixels", grey_png(3, 2, indexes),
                "the picture of 3 x 2 pixels came with only 4 bytes"},
           Case{"no palette", palette_png(2, 2, {}),
                "the palette has 0 colours; a PNG palette holds 1 to 256"},
           Case{"too many colours", palette_png(2, 2, too_many),
                "the palette has 257 colours; a PNG palette holds 1 to 256"},
       })
    EXPECT_EQ(c.got, c.reason) << c.name;
  // A copy, because filtering in place needs a vector it may write to, and the original is needed
  // for the comparison afterwards.
  std::vector<uint8_t> short_levels(indexes);
  const PngFileBytes in_place =
      PngEncoder().grey_png_in_place(3, 2, short_levels, {}, PngFilter::sub);
  ASSERT_FALSE(in_place);
  EXPECT_EQ(in_place.reason(),
            "the picture of 3 x 2 pixels came with only 4 bytes");
  EXPECT_EQ(short_levels, indexes);  // refused before it is touched
  // The free function must hand on the encoder's reason in the same words.
  const Outcome<std::vector<uint8_t>> own = encode_grey_png(
      {.width = 0, .height = 0, .levels = {}}, {}, PngFilter::average);
  ASSERT_FALSE(own);
  EXPECT_EQ(own.reason(), "the picture has no pixels (0 x 0)");
}

}  // namespace
}  // namespace ccd
