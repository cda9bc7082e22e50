// What the web host asks of the page it runs in. The page's script
// provides these calls (page_calls.cpp binds them); everything else of the
// web host is plain C++.
#pragma once

#include <cstdint>
#include <string_view>

namespace ccd {

// The graphics screen: width x height pixels of red, green, blue and
// alpha bytes, row after row.
void page_show_frame(const uint8_t* rgba, int width, int height);

// The text screen: text holds the 25 lines of 80 glyphs (UTF-8, each line
// ending in "\n"), attributes the 2000 colour attributes in the same order.
void page_show_console(std::string_view text, const uint8_t* attributes);

// The 16 colours of the text screen, 48 bytes of red, green and blue.
void page_set_text_colours(const uint8_t* rgb);

// The words on the graphics screen, one line of them a row of text, for
// the page to tell a screen reader.
void page_show_screen_text(std::string_view lines);

// A message of the host, not of the program (the stderr of a native run).
void page_notice(std::string_view text);

// Suspends the program until the page has a key: the character code in the
// low byte, the scan code in the next. Negative when the page wants the run
// to end.
int page_wait_key();

}  // namespace ccd
