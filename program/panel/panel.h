// Text on the graphics screen that both programs show: the status panel
// beside the picture, the brightness notice and the labels. The 5.1
// program's own font drawing is in text_drawing.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/state/state.h"
#include "program/state/system.h"

namespace ccd {

// The status panel and the brightness notice.
void displaymessage(State& st, System& sys);
void factmsg_1(State& st, System& sys);
void factmsg_2(State& st, System& sys);

// Clears a panel line: the eraser text drawn in colour 0 at x = 1.
void erase_line(State& st, System& sys, uint16_t y);
// Writes a two-line label at y and y + 15 after clearing both lines.
void write_label(State& st, System& sys, uint16_t y, uint16_t colour,
                 std::string_view first, std::string_view second);

}  // namespace ccd
