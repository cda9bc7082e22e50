// The adapter's palette in 8-bit red, green and blue, as every picture of
// the screen shows it (PNG files, the window, the terminal, the web page).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/video/video_adapter.h"

namespace ccd {

// A 6-bit DAC intensity on the 8-bit scale, so that 0 stays 0 and 63
// becomes 255.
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

}  // namespace ccd
