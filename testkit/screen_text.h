// What the screens show, read back as text: a line of the text screen, and
// the characters the built-in font draws on the graphics screen.
#pragma once

#include <cstdint>
#include <string>

#include "pc/console/text_console.h"
#include "pc/video/video_adapter.h"

namespace ccd::test {

// The text screen line n (counted from 1) with trailing blanks cut.
std::string screen_line(const TextConsole& console, int n);

// The text drawn in `colour` in n cells from (x, y): each cell read back as
// the character whose glyph its pixels of that colour form exactly, ' ' for
// a cell without any, '?' for a shape the font does not have.
std::string read_text(const VideoAdapter& video, int x, int y, int n,
                      uint8_t colour);

}  // namespace ccd::test
