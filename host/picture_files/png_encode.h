// An 8-bit palette PNG built in memory: signature, IHDR, PLTE, any extra
// chunks the caller adds, IDAT and IEND. Rows are stored with the Sub
// filter and deflated at libdeflate's fastest level: on the grey screens
// this system draws, neighbouring indexes differ little, so that is both
// faster and smaller than unfiltered rows at zlib's fastest level.
#pragma once

#include <array>
#include <cstdint>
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

// A chunk written after PLTE and before the picture data (a text chunk,
// for instance). type is the four-letter chunk name.
struct PngChunk {
  std::array<char, 4> type{};
  std::vector<uint8_t> data;
};

// The whole file; empty when the picture is not a valid one (no pixels, or
// fewer indexes or more palette entries than it needs).
std::vector<uint8_t> encode_palette_png(const PalettePicture& picture,
                                        std::span<const PngChunk> extra = {});

// An 8-bit greyscale PNG of the same make, without a palette, deflated at
// the given libdeflate level (1 fastest to 12 smallest); the extra chunks
// follow IHDR. Empty when levels holds fewer than width x height bytes.
struct GreyLevels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::span<const uint8_t> levels;  // width x height, row after row
};
std::vector<uint8_t> encode_grey_png(const GreyLevels& picture,
                                     std::span<const PngChunk> extra,
                                     int level);

}  // namespace ccd
