// The emulated screen as an 8-bit palette PNG, and a reader that gives
// such a file back as stored (for checks of what a run showed).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/picture_files/png_encode.h"
#include "pc/machine/loaded_picture.h"
#include "pc/video/video_adapter.h"

namespace ccd {

// A 6-bit DAC intensity on the 8-bit scale of a PNG palette, so that 0
// stays 0 and 63 becomes 255.
constexpr uint8_t intensity_6_to_8(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Every entry of a palette on that 8-bit scale, red, green and blue.
using Rgb8Palette = std::array<std::array<uint8_t, 3>, 256>;
inline Rgb8Palette rgb8_palette(const Palette& palette) {
  Rgb8Palette colours{};
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = {intensity_6_to_8(palette[i].r),
                  intensity_6_to_8(palette[i].g),
                  intensity_6_to_8(palette[i].b)};
  return colours;
}

// The whole screen of the current mode (width x height, one palette
// index per pixel) as a PNG file in memory, with all 256 palette entries
// and the texts that describe the picture shown. Empty when the mode has
// no pixels.
// The file lies in the encoder's buffer, valid until its next encode.
std::span<const uint8_t> encode_screen_png(
    const VideoAdapter& video, const std::vector<PictureText>& texts,
    PngEncoder& encoder);

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  int colour_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 0;
  std::vector<std::array<uint8_t, 3>> palette;  // the PLTE entries
  std::vector<uint8_t> rows;  // the stored bytes, row after row
  // Palette index at (x, y) of an 8-bit palette picture.
  uint8_t index(uint32_t x, uint32_t y) const { return rows[y * width + x]; }
};

// Null when the file cannot be read as a PNG.
std::optional<PngPicture> read_png_picture(const std::filesystem::path& path);

}  // namespace ccd
