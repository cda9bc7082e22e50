// Text on the graphics screen: the 5.1 program's own font drawing and box
// fill, and the status panel both programs show beside the picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/state.h"
#include "core/system.h"

namespace ccd {

// Font drawing through the BIOS pixel service, in the palette index
// held in colour.
void displayxystring(State& st, const Platform& pc, uint16_t xx, uint16_t yy,
                     std::string_view message);
void displayvgachar(State& st, const Platform& pc, const uint8_t* icon);
void displaychrpixel(State& st, const Platform& pc, uint8_t ch);
void displaybox(State& st, const Platform& pc, int16_t left, int16_t top,
                int16_t right, int16_t bottom);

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
