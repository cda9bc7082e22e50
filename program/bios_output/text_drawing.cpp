#include "program/bios_output/text_drawing.h"

#include "program/bios_output/font.h"

namespace ccd {
namespace {

// A glyph pixel at (x, y) in the text colour.
void draw_chr_pixel(const State& st, const Platform& pc, uint16_t x,
                    uint16_t y) {
  pc.video.write_pixel(x, y, static_cast<uint8_t>(st.colour & 0xFF));
}

}  // namespace

// Every byte takes one 8-pixel cell; a character without a glyph leaves its
// cell as it was.
void displayxystring(State& st, const Platform& pc, uint16_t xx, uint16_t yy,
                     std::string_view message) {
  st.xx1 = xx;
  st.yy1 = yy;
  for (char ch : message) {
    if (ch == '\0') break;
    st.outchr = static_cast<uint8_t>(ch);
    if (const Glyph* glyph = glyph_for(st.outchr))
      displayvgachar(st, pc, glyph->data());
    st.xx1 = static_cast<uint16_t>(st.xx1 + 8);
    st.y = st.yy1;
  }
}

// Every lit pixel of the glyph is drawn as displaychrpixel draws one at the
// pixel cursor; the cursor ends at the cell's left edge, below its last
// row, and vall holds the bit masks of that row. The cursor is kept in
// locals while the cell is drawn and put into the state once.
void displayvgachar(State& st, const Platform& pc, const uint8_t* icon) {
  constexpr int kCellRows = 8;
  constexpr int kCellColumns = 8;
  const uint16_t left = st.xx1;
  uint16_t y = st.yy1;
  for (int r = 0; r < kCellRows; ++r, ++y) {
    for (int p = 0; p < kCellColumns; ++p)
      if ((icon[r] & (0x80 >> p)) != 0)
        draw_chr_pixel(st, pc, static_cast<uint16_t>(left + p), y);
  }
  for (int p = 0; p < kCellColumns; ++p)
    st.vall[p] = static_cast<uint16_t>(icon[kCellRows - 1] & (0x80 >> p));
  st.x = left;
  st.y = y;
}

void displaychrpixel(State& st, const Platform& pc, uint8_t) {
  draw_chr_pixel(st, pc, st.x, st.y);
}

// Columns left up to but not including right, rows top to bottom inclusive;
// the bounds are compared as unsigned values.
void displaybox(State& st, const Platform& pc, int16_t left, int16_t top,
                int16_t right, int16_t bottom) {
  const auto first_col = static_cast<uint16_t>(left);
  const auto end_col = static_cast<uint16_t>(right);
  const uint32_t end_row =
      static_cast<uint32_t>(static_cast<uint16_t>(bottom)) + 1;
  const auto colour = static_cast<uint8_t>(st.colour & 0xFF);
  uint32_t row = static_cast<uint16_t>(top);
  const size_t columns = end_col > first_col ? end_col - first_col : 0;
  for (; row < end_row; ++row)
    pc.video.fill_run(first_col, static_cast<uint16_t>(row), colour, columns);
  st.reg_colour = static_cast<uint16_t>(0x0C00 + st.colour);
  st.boxrow = static_cast<uint16_t>(row);
  st.boxcol = end_col;
}

}  // namespace ccd
