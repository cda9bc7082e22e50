// 8-bit PNG files built in memory: signature, IHDR, PLTE for a palette
// picture, any extra chunks the caller adds, one IDAT and IEND. Every row
// is stored with the same filter and deflated with Huffman codes alone
// (huffman_deflate.h), straight into the file's IDAT chunk.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "support/outcome.h"

namespace ccd {

// The eight bytes every PNG file starts with.
inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

using PngRgb = std::array<uint8_t, 3>;

struct PalettePicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::span<const uint8_t> indexes;  // width x height, row after row
  std::span<const PngRgb> palette;   // 1 to 256 entries
};

// An 8-bit greyscale picture.
struct GreyLevels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::span<const uint8_t> levels;  // width x height, row after row
};

// A chunk written after PLTE and before the picture data (a text chunk,
// for instance). type is the four-letter chunk name.
struct PngChunk {
  std::array<char, 4> type{};
  std::vector<uint8_t> data;
};

// The row filters the files are written with; the value is the filter
// byte in front of a row.
enum class PngFilter : uint8_t {
  sub = 1,      // each byte less the one on its left
  average = 3,  // each byte less the mean of the ones left and above
};

// Screens are drawn in few grey steps, so that neighbouring indexes differ
// little, over sensor noise: the Sub filter packs them smallest with
// Huffman codes alone (bench/README.md). Palette pictures always take it.
inline constexpr PngFilter kScreenFilter = PngFilter::sub;

// A whole PNG file in memory, or why the picture cannot be one.
using PngFileBytes = Outcome<std::span<const uint8_t>>;

// Encodes picture after picture into buffers it keeps, so that a series of
// pictures allocates them once. What an encode gives is the whole file,
// valid until the next encode; or the reason the picture is not one a PNG
// file can hold (no pixels, larger than PNG allows, fewer bytes than width
// x height, a palette of 0 or more than 256 entries).
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(PngEncoder&&) noexcept;
  PngEncoder& operator=(PngEncoder&&) noexcept;

  PngFileBytes palette_png(const PalettePicture& picture,
                           std::span<const PngChunk> extra = {});
  PngFileBytes grey_png(const GreyLevels& picture,
                        std::span<const PngChunk> extra, PngFilter filter);
  // The same for width x height levels that may be used up: the filtered
  // rows are made in levels' own memory, one byte longer a row (within its
  // capacity when that much is reserved), which saves the buffer of a
  // block of rows. levels holds the filtered rows afterwards.
  PngFileBytes grey_png_in_place(uint32_t width, uint32_t height,
                                 std::vector<uint8_t>& levels,
                                 std::span<const PngChunk> extra,
                                 PngFilter filter);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

// One picture with an encoder of its own, the file in a vector of its own.
Outcome<std::vector<uint8_t>> encode_palette_png(
    const PalettePicture& picture, std::span<const PngChunk> extra = {});
Outcome<std::vector<uint8_t>> encode_grey_png(const GreyLevels& picture,
                                              std::span<const PngChunk> extra,
                                              PngFilter filter);

}  // namespace ccd
