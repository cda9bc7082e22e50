// 8-bit PNG files built in memory: signature, IHDR, PLTE for a palette
// picture, any extra chunks the caller adds, one IDAT and IEND. Every row
// is stored with the same filter and the rows are deflated in one piece,
// with Huffman codes alone or by libdeflate, straight into the file's IDAT
// chunk.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ccd {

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

// The row filters of PNG; the value is the filter byte in front of a row.
enum class PngFilter : uint8_t {
  none = 0,
  sub = 1,
  up = 2,
  average = 3,
  paeth = 4
};

// The level that packs the rows with Huffman codes alone
// (huffman_deflate.h) instead of libdeflate.
inline constexpr int kHuffmanCodesOnly = 0;

// How the rows are packed: their filter, and libdeflate's level (1 fastest
// to 12 smallest) or kHuffmanCodesOnly.
struct PngPacking {
  PngFilter filter = PngFilter::sub;
  int level = kHuffmanCodesOnly;
};

// Screens are drawn in few grey steps, so that neighbouring indexes differ
// little, over sensor noise: the Sub filter and Huffman codes alone pack
// them faster and smaller than libdeflate's levels 1 to 3 with any filter
// (bench/README.md).
inline constexpr PngPacking kScreenPacking{PngFilter::sub, kHuffmanCodesOnly};

// Encodes picture after picture into buffers and a compressor it keeps, so
// that a series of pictures allocates them once. What an encode returns
// is the whole file, valid until the next encode; empty when the picture
// is not a valid one (no pixels, fewer bytes than width x height, a palette
// of 0 or more than 256 entries) or cannot be packed.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(PngEncoder&&) noexcept;
  PngEncoder& operator=(PngEncoder&&) noexcept;

  std::span<const uint8_t> palette_png(const PalettePicture& picture,
                                       std::span<const PngChunk> extra = {},
                                       PngPacking packing = kScreenPacking);
  std::span<const uint8_t> grey_png(const GreyLevels& picture,
                                    std::span<const PngChunk> extra,
                                    PngPacking packing);
  // The same for width x height levels that may be used up: the filtered
  // rows are made in levels' own memory, one byte longer a row (within its
  // capacity when that much is reserved), which saves a picture-sized
  // buffer. levels holds the filtered rows afterwards.
  std::span<const uint8_t> grey_png_in_place(uint32_t width, uint32_t height,
                                             std::vector<uint8_t>& levels,
                                             std::span<const PngChunk> extra,
                                             PngPacking packing);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

// One picture with an encoder of its own, the file in a vector of its own.
std::vector<uint8_t> encode_palette_png(const PalettePicture& picture,
                                        std::span<const PngChunk> extra = {});
std::vector<uint8_t> encode_grey_png(const GreyLevels& picture,
                                     std::span<const PngChunk> extra,
                                     PngPacking packing);

}  // namespace ccd
