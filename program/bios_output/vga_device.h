// The 5.1 program's video device: the video BIOS mode sets and its picture
// pixel writers, which on the 640 x 480 layout draw nothing beyond column
// 639.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine/platform.h"
#include "program/state/state.h"

namespace ccd {

void initvgacard(State& st, const Platform& pc);
void resetvgacard(State& st, const Platform& pc);
void clearvgadevice(State& st, const Platform& pc);
void displayvgapixel(State& st, const Platform& pc, uint8_t ch);
void displayvgapixell(State& st, const Platform& pc, uint8_t ch);
// n consecutive calls of displayvgapixel (step 1) or displayvgapixell
// (step 2) in one go, with the same counts, limits, skips and cursor.
void displayvgapixel_run(State& st, const Platform& pc, const uint8_t* colours,
                         size_t n, int step);

}  // namespace ccd
