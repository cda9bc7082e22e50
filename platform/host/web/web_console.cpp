/*
 * Hands the text console and its colours to the web page. Each show_console call sends the whole
 * screen, as UTF-8 text with a line break after every row and as a separate array of attributes.
 */
#include "platform/host/web/web_console.h"

#include <array>
#include <string>

#include "platform/console/console_render.h"
#include "platform/host/png_file.h"
#include "platform/host/web/page_calls.h"
#include "platform/video/video_adapter.h"

namespace ccd {

void show_console(const TextConsole& console) {
  std::string text;
  std::array<uint8_t, kConsoleColumns * kConsoleLines> attributes{};
  size_t next = 0;
  for (int line = 1; line <= kConsoleLines; ++line) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      const ConsoleCell& cell = console.cell(column, line);
      text += cp437_to_utf8(cell.ch);
      // Attributes run row by row without an entry for the line breaks, so they match cells, not
      // bytes of text: one character may take several UTF-8 bytes.
      attributes[next++] = cell.attr;
    }
    text += '\n';
  }
  page_show_console(text, attributes.data());
}

void send_text_colours() {
  constexpr int kTextColours = 16;
  std::array<uint8_t, kTextColours * 3> rgb{};
  const Palette& palette = vga_default_palette();
  for (int i = 0; i < kTextColours; ++i) {
    rgb[i * 3] = intensity_6_to_8(palette[i].r);
    rgb[i * 3 + 1] = intensity_6_to_8(palette[i].g);
    rgb[i * 3 + 2] = intensity_6_to_8(palette[i].b);
  }
  page_set_text_colours(rgb.data());
}

}  // namespace ccd
