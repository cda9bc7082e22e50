#include <cstdlib>

#include "commands/commands.h"
#include "commands/edit_drawing.h"
#include "text/text.h"

namespace ccd {
namespace {

// A pixel further than this from both neighbours is a spike.
constexpr int kDiffCount = 4;

uint8_t repair_and_colour(State& st, pixel_arr& row) {
  repair_spike(st, row, st.q);
  return row.pixels[st.q];
}

}  // namespace

// The left neighbour already carries this pass's repair of column q - 1;
// column 610's right neighbour is the unused slot 611, which holds 0.
void repair_spike(State& st, pixel_arr& row, int16_t q) {
  if (q <= static_cast<int>(st.mask)) return;
  st.s = row.pixels[q];
  st.sm = row.pixels[q - 1];
  st.sp = row.pixels[q + 1];
  const int to_left = std::abs(st.s - st.sm);
  const int to_right = std::abs(st.s - st.sp);
  if (to_left <= kDiffCount || to_right <= kDiffCount) return;
  if (std::abs(st.sp - st.sm) > to_left) return;
  st.s = static_cast<uint8_t>((st.sm + st.sp) / 2);
  row.pixels[q] = st.s;
}

void packdisp(State& st, System& sys) {
  write_label(st, sys, 250, 65, "ENHANCE", "PIXELS");
  st.x = static_cast<uint16_t>(st.x1);
  st.y = 0;
  st.displaynumber = 0;
  edit_first_field(st, sys, kFirstFieldEnd, 65, repair_and_colour);
  edit_second_field(st, sys, kSecondFieldEnd, repair_and_colour);
  st.fudge = 0;
  wipe_marker_end(st, sys);
  displaymessage(st, sys);
}

// Values of 1 and below go to 0 either way; a bright value stops at 255.
uint8_t bar_step(uint8_t stored, uint8_t bval) {
  if (stored <= 1) return 0;
  if (bval == 0xFF) return static_cast<uint8_t>(stored - 1);
  return stored == 255 ? stored : static_cast<uint8_t>(stored + 1);
}

void erasebar_3(State& st, System& sys) {
  const int bar = st.linenum_1;
  const struct {
    int row;
    int line;
  } steps[] = {{st.linenum_1, 2 * bar},
               {st.linenum_2, 2 * bar - 1},
               {st.linenum_1 + 1, 2 * bar + 2},
               {st.linenum_2 + 1, 2 * bar + 1}};
  for (const auto& step : steps) {
    if (step.row >= kRowsAllocated) continue;
    pixel_arr& row = st.at(step.row);
    st.x = static_cast<uint16_t>(st.x1);
    st.y = static_cast<uint16_t>(step.line);
    for (st.q = 0; st.q < kEditColumns; ++st.q) {
      row.pixels[st.q] = bar_step(row.pixels[st.q], st.bval);
      sys.out.pixel(row.pixels[st.q]);
    }
  }
}

}  // namespace ccd
