// The picture on the graphics screen: the video device with its grey
// palette and pixel writers, the page geometry and the four views.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/state.h"
#include "core/system.h"

namespace ccd {

// Video device of the 5.1 program.
void initvgacard(State& st, const Platform& pc);
void resetvgacard(State& st, const Platform& pc);
void clearvgadevice(State& st, const Platform& pc);
void setgreylevel(State& st, const Platform& pc);
void displayvgapixel(State& st, const Platform& pc, uint8_t ch);
void displayvgapixell(State& st, const Platform& pc, uint8_t ch);
// The tone counts of up to kLongestRun picture pixels, and their colours
// limited to 63 in `limited`; returns how many were taken (callers loop
// until all are).
constexpr size_t kLongestRun = 1024;
size_t count_and_limit(State& st, const uint8_t* colours, size_t n,
                       uint8_t* limited);
// n consecutive calls of displayvgapixel (step 1) or displayvgapixell
// (step 2) in one go, with the same counts, limits, skips and cursor.
void displayvgapixel_run(State& st, const Platform& pc, const uint8_t* colours,
                         size_t n, int step);

// The tone counters shared by every picture pixel writer.
inline uint8_t count_tone(State& st, uint8_t ch) {
  if (ch >= 48) st.whitecount += 1;
  if (ch <= 16) st.blackcount += 1;
  return ch >= 63 ? 63 : ch;
}

// A stored value scaled by the brightness factor. Values of 256 and more
// show white instead of wrapping round to dark.
inline uint8_t scaled_colour(uint8_t s, uint16_t factor) {
  const uint32_t v = static_cast<uint32_t>(s) * factor / 100u;
  return v > 255 ? 255 : static_cast<uint8_t>(v);
}

// The colour of every stored value at one brightness factor, for drawings
// that keep the factor while they run.
using ColourTable = std::array<uint8_t, 256>;
inline ColourTable colour_table(uint16_t factor) {
  ColourTable table{};
  for (int s = 0; s < 256; ++s)
    table[s] = scaled_colour(static_cast<uint8_t>(s), factor);
  return table;
}

// Page geometry.
void settoppage(State& st);
void setbotpage(State& st);
void set800page(State& st);

// The views: each clears the screen, draws the picture and the panel.
void normdisp(State& st, System& sys);
void clock90(State& st, System& sys);
void clock180(State& st, System& sys);
void clock270(State& st, System& sys);
void displaypic(State& st, System& sys);

}  // namespace ccd
