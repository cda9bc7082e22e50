#include "text/font.h"
#include "text/text.h"

namespace ccd {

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

void displayvgachar(State& st, const Platform& pc, const uint8_t* icon) {
  st.x = st.xx1;
  st.y = st.yy1;
  for (int r = 0; r < 8; ++r) {
    for (int p = 0; p < 8; ++p)
      st.vall[p] = static_cast<uint16_t>(icon[r] & (0x80 >> p));
    for (int p = 0; p < 8; ++p) {
      if (st.vall[p] != 0) displaychrpixel(st, pc, static_cast<uint8_t>(st.vall[p]));
      st.x += 1;
    }
    st.x = st.xx1;
    st.y += 1;
  }
}

void displaychrpixel(State& st, const Platform& pc, uint8_t) {
  pc.video.write_pixel(st.x, st.y, static_cast<uint8_t>(st.colour & 0xFF));
}

// Columns left up to but not including right, rows top to bottom inclusive;
// the bounds are compared as unsigned values.
void displaybox(State& st, const Platform& pc, int16_t left, int16_t top,
                int16_t right, int16_t bottom) {
  const auto last_row = static_cast<uint16_t>(bottom);
  for (st.boxrow = static_cast<uint16_t>(top);
       static_cast<uint32_t>(st.boxrow) < static_cast<uint32_t>(last_row) + 1;
       ++st.boxrow) {
    for (st.boxcol = static_cast<uint16_t>(left);
         st.boxcol < static_cast<uint16_t>(right); ++st.boxcol) {
      st.reg_colour = static_cast<uint16_t>(0x0C00 + st.colour);
      pc.video.write_pixel(st.boxcol, st.boxrow,
                           static_cast<uint8_t>(st.colour & 0xFF));
    }
    if (st.boxrow == 0xFFFF) break;
  }
}

}  // namespace ccd
