// The picture on the graphics screen as both programs draw it: the grey
// palette, the tone rule of the pixel writers, the colours of stored
// values, the page geometry and the four views. The 5.1 program's own
// video device is in vga_device.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "program/state/state.h"
#include "program/state/system.h"

namespace ccd {

// The grey palette: DAC registers 0 to 63 set to grey levels 0 to 63.
void setgreylevel(State& st, const Platform& pc);

// The tone rule every picture pixel writer of both programs follows: a
// colour of 48 and up counts as bright, one of 16 and down as dark, and the
// colour written is limited to 63.
constexpr uint8_t kBrightFrom = 48;
constexpr uint8_t kDarkUpTo = 16;
constexpr uint8_t kBrightestGrey = 63;
inline uint8_t count_tone(uint32_t& whitecount, uint32_t& blackcount,
                          uint8_t ch) {
  whitecount += ch >= kBrightFrom;
  blackcount += ch <= kDarkUpTo;
  return ch >= kBrightestGrey ? kBrightestGrey : ch;
}
inline uint8_t count_tone(State& st, uint8_t ch) {
  return count_tone(st.whitecount, st.blackcount, ch);
}

// The tone counts of n picture pixels, n at most 255 so that a byte holds
// each, added to white and black, and their colours limited in `limited`.
// Counted in bytes so that the compiler counts many pixels at once.
inline void count_stretch(const uint8_t* colours, size_t n, uint8_t* limited,
                          uint32_t& white, uint32_t& black) {
  uint8_t stretch_white = 0;
  uint8_t stretch_black = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t ch = colours[i];
    stretch_white = static_cast<uint8_t>(stretch_white + (ch >= kBrightFrom));
    stretch_black = static_cast<uint8_t>(stretch_black + (ch <= kDarkUpTo));
    limited[i] = ch >= kBrightestGrey ? kBrightestGrey : ch;
  }
  white += stretch_white;
  black += stretch_black;
}

// The tone counts of up to kLongestRun picture pixels, and their colours
// limited in `limited`; returns how many were taken (callers loop until
// all are). The counts are kept in locals so that the loop needs no store
// into the state per pixel; whole stretches of a fixed length go first,
// which the compiler counts without a remainder.
constexpr size_t kLongestRun = 1024;
inline size_t count_and_limit(State& st, const uint8_t* colours, size_t n,
                              uint8_t* limited) {
  constexpr size_t kStretch = 240;
  const size_t counted = n < kLongestRun ? n : kLongestRun;
  uint32_t white = 0;
  uint32_t black = 0;
  size_t from = 0;
  for (; from + kStretch <= counted; from += kStretch)
    count_stretch(colours + from, kStretch, limited + from, white, black);
  count_stretch(colours + from, counted - from, limited + from, white, black);
  st.whitecount += white;
  st.blackcount += black;
  return counted;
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
