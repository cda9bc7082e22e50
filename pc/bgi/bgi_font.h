// The default 8 x 8 bitmap font of the graphics interface: a glyph for each
// of the 256 character codes, laid out as the PC code page 437 (symbols for
// the control codes, ASCII, accented letters, box drawing, shades, Greek and
// mathematical signs). Its letters, digits and shared marks are those of the
// system font, so both programs' text looks alike.
#pragma once

#include <array>
#include <cstdint>

namespace ccd {

// Rows top to bottom; bit 7 of a row is its leftmost pixel.
using BgiGlyph = std::array<uint8_t, 8>;

// The glyph of a character code. Codes 00h, 20h and FFh are blank; DBh is
// the solid block.
const BgiGlyph& bgi_glyph(uint8_t code);

}  // namespace ccd
