/*
 * Turns screen contents back into text: screen_line drops a console row's trailing spaces, while
 * read_text collects the pixels of one colour in each 8 by 8 cell and searches the font for an
 * equal glyph.
 */
#include "testkit/screen_text.h"

#include "program/bios_output/font.h"

namespace ccd::test {

std::string screen_line(const TextConsole& console, int n) {
  std::string text(console.line_text(n));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string read_text(const VideoAdapter& video, int x, int y, int n,
                      uint8_t colour) {
  std::string text;
  for (int cell = 0; cell < n; ++cell) {
    Glyph lit{};
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (video.pixel(static_cast<uint16_t>(x + 8 * cell + c),
                        static_cast<uint16_t>(y + r)) == colour)
          lit[r] |= static_cast<uint8_t>(0x80 >> c);
    // A cell without a pixel in the colour reads as a space, and one that equals no glyph stays a
    // question mark; the lowest matching code wins.
    char found = lit == Glyph{} ? ' ' : '?';
    for (int ch = 1; ch < 256 && found == '?'; ++ch) {
      const Glyph* glyph = glyph_for(static_cast<uint8_t>(ch));
      if (glyph && *glyph == lit) found = static_cast<char>(ch);
    }
    text += found;
  }
  return text;
}

}  // namespace ccd::test
