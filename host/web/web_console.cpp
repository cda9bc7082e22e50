/*
 * Flattens the emulated text screen into one UTF-8 string and a parallel attribute array, and
 * hands the page the colours those attributes refer to. Both buffers are local and last only for
 * the call.
 */
#include "host/web/web_console.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/common/console_render.h"
#include "host/web/page_calls.h"
#include "pc/video/palette_rgb.h"
#include "pc/video/video_adapter.h"

namespace ccd {

void show_console(const TextConsole& console) {
  std::string text;
  std::array<uint8_t, kConsoleColumns * kConsoleLines> attributes{};
  size_t next = 0;
  for (int line = 1; line <= kConsoleLines; ++line) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      const ConsoleCell& cell = console.cell(column, line);
      text += cp437_to_utf8(cell.ch);
      attributes[next++] = cell.attr;
    }
    text += '\n';
  }
  page_show_console(text, attributes.data());
}

void send_text_colours() {
  constexpr int kTextColours = 16;
  const Rgb8Palette colours = rgb8_palette(vga_default_palette());
  std::array<uint8_t, kTextColours * 3> rgb{};
  // Colour 15 fills bytes 45 to 47, the last three.
  for (int i = 0; i < kTextColours; ++i)
    std::copy(colours[i].begin(), colours[i].end(), rgb.begin() + i * 3);
  page_set_text_colours(rgb.data());
}

}  // namespace ccd
