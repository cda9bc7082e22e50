// The 5.1 program's text drawing: its built-in 8 x 8 font and box fill,
// written pixel by pixel through the video BIOS in the palette index held
// in colour.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine/platform.h"
#include "program/state/state.h"

namespace ccd {

void displayxystring(State& st, const Platform& pc, uint16_t xx, uint16_t yy,
                     std::string_view message);
void displayvgachar(State& st, const Platform& pc, const uint8_t* icon);
void displaychrpixel(State& st, const Platform& pc, uint8_t ch);
void displaybox(State& st, const Platform& pc, int16_t left, int16_t top,
                int16_t right, int16_t bottom);

}  // namespace ccd
