// Reading a PNG file back as stored, for the checks of what a run wrote.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ccd {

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
