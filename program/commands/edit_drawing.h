// The frame shared by the drawings that show and change the stored picture
// in its normal orientation: rows 0 to 277 on even lines, 289 to 565 on odd
// lines, with a progress marker that grows down the left edge while the
// first field is drawn and is wiped while the second is.
#pragma once

#include "program/intake/picture_geometry.h"
#include "program/state/state.h"
#include "program/state/system.h"

namespace ccd {

constexpr int16_t kFirstFieldEnd = 278;
constexpr int16_t kSecondFieldStart = 289;
constexpr int16_t kSecondFieldEnd = 566;
constexpr int kEditColumns = kRowPixels;

// Marker pixels go through the picture pixel write and are counted too.
inline void marker_pixel(State& st, System& sys, uint16_t line,
                         uint8_t colour) {
  st.x = static_cast<uint16_t>(st.x4);
  const uint16_t keep = st.y;
  st.y = line;
  sys.out.pixel(colour);
  st.y = keep;
}

// Wipes the marker pixels at (x4, y - 1) and (x4, y).
inline void wipe_marker_end(State& st, System& sys) {
  marker_pixel(st, sys, static_cast<uint16_t>(st.y - 1), 0);
  marker_pixel(st, sys, st.y, 0);
}

// work(pixels, colours) handles the 611 columns of one stored row in
// order: it changes the row where the drawing does and gives each column's
// colour, keeping its cursors in locals; work.store(st) then puts into the
// program state what it shows after the row (q ends at 611). The colours go
// to the pixel writer as one run once the row is done: the work on a
// column reads nothing that a pixel write changes.
template <typename Work>
void edit_row(State& st, System& sys, Work& work) {
  pixel_arr& row = st.at(st.p);
  uint8_t colours[kEditColumns];
  work(row.pixels, colours);
  st.q = kEditColumns;
  work.store(st);
  sys.out.pixel_run(colours, kEditColumns, 1);
}

// First-field rows from 0 up to (not including) end, from line 0.
template <typename Work>
void edit_first_field(State& st, System& sys, int end, uint8_t marker,
                      Work& work) {
  for (st.p = 0; st.p < end && st.p < kRowsAllocated; ++st.p) {
    edit_row(st, sys, work);
    marker_pixel(st, sys, st.y, marker);
    marker_pixel(st, sys, static_cast<uint16_t>(st.y + 1), marker);
    st.x = static_cast<uint16_t>(st.x1);
    st.y = static_cast<uint16_t>(st.y + 2);
  }
}

// Second-field rows from 289 up to (not including) end, from line 1.
template <typename Work>
void edit_second_field(State& st, System& sys, int end, Work& work) {
  st.x = static_cast<uint16_t>(st.x1);
  st.y = 1;
  for (st.p = kSecondFieldStart; st.p < end && st.p < kRowsAllocated; ++st.p) {
    edit_row(st, sys, work);
    wipe_marker_end(st, sys);
    st.x = static_cast<uint16_t>(st.x1);
    st.y = static_cast<uint16_t>(st.y + 2);
  }
}

}  // namespace ccd
