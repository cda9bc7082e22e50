// The system's own 8 x 8 bitmap font of 68 glyphs: digits, capital and
// small letters, the marks a file name and a date need, and a solid block.
#pragma once

#include <array>
#include <cstdint>

namespace ccd {

using Glyph = std::array<uint8_t, 8>;

// The glyph of a character, or null for a character the font does not have.
const Glyph* glyph_for(uint8_t character);

}  // namespace ccd
