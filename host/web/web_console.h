// The emulated text screen shown in the page: every cell as its code page
// 437 glyph with its colour attribute, and the 16 text colours the page
// draws them in.
#pragma once

#include "pc/console/text_console.h"

namespace ccd {

void show_console(const TextConsole& console);
// Hands the page the 16 colours of the text screen: the first 16 entries
// of the standard VGA palette, which are the PC's text colours.
void send_text_colours();

}  // namespace ccd
