#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "program/commands/commands.h"
#include "program/commands/edit_drawing.h"
#include "program/panel/panel.h"

namespace ccd {
namespace {

// A pixel further than this from both neighbours is a spike.
constexpr int kDiffCount = 4;

// A value further than kDiffCount from both neighbours is a spike, unless
// its neighbours differ from each other by more than from its left one.
inline bool is_spike(int s, int sm, int sp) {
  const int to_left = std::abs(s - sm);
  const int to_right = std::abs(s - sp);
  return to_left > kDiffCount && to_right > kDiffCount &&
         std::abs(sp - sm) <= to_left;
}

// The spike rule on column q, with the three values it looks at (s, sm,
// sp) kept in any record with these fields: the program state or a
// drawing's locals. The left neighbour already carries this pass's repair
// of column q - 1; column 610's right neighbour is the unused slot 611,
// which holds 0.
template <class Values>
void repair_at(Values& v, int mask, uint8_t* pixels, int q) {
  if (q <= mask) return;
  v.s = pixels[q];
  v.sm = pixels[q - 1];
  v.sp = pixels[q + 1];
  if (!is_spike(v.s, v.sm, v.sp)) return;
  v.s = static_cast<uint8_t>((v.sm + v.sp) / 2);
  pixels[q] = v.s;
}

// Columns are tested for spikes this many at a time: a whole row, since
// spikes are few and each test of a stretch has a cost of its own.
constexpr int kStretch = kEditColumns;

// spikes[i] = 1 where column first + i of the n (at most kStretch) from
// `first` is a spike as the row stands, else 0. The same rule as is_spike,
// in byte arithmetic without branches, so that the compiler tests many
// columns at once: every difference of two bytes fits a byte, and a column
// is far from both neighbours when it is far from the nearer one.
void mark_spikes(const uint8_t* first, int n, uint8_t* spikes) {
  const auto distance = [](uint8_t a, uint8_t b) {
    const uint8_t low = a < b ? a : b;
    const uint8_t high = a < b ? b : a;
    return static_cast<uint8_t>(high - low);
  };
  for (int i = 0; i < n; ++i) {
    const uint8_t s = first[i], sm = first[i - 1], sp = first[i + 1];
    const uint8_t to_left = distance(s, sm);
    const uint8_t to_right = distance(s, sp);
    const uint8_t nearer = to_left < to_right ? to_left : to_right;
    const bool far = nearer > kDiffCount;
    const bool spread = distance(sp, sm) <= to_left;
    spikes[i] = static_cast<uint8_t>(far & spread);
  }
}

// The first column from `from` up to (not including) `to` that is a spike
// as the row stands, or `to` if there is none. A column-by-column pass
// changes none of the columns before it, and it sees the values as they
// stand, so the pass may go straight to it.
int first_spike(const uint8_t* pixels, int from, int to) {
  uint8_t spikes[kStretch];
  for (int start = from; start < to; start += kStretch) {
    const int n = std::min(kStretch, to - start);
    mark_spikes(pixels + start, n, spikes);
    const void* hit = std::memchr(spikes, 1, static_cast<size_t>(n));
    if (hit)
      return start +
             static_cast<int>(static_cast<const uint8_t*>(hit) - spikes);
  }
  return to;
}

// The spike repair of a whole row, drawn unscaled. The pass goes from one
// spike to the next, each found with the values as the repairs before it
// left them. The last column is always walked, so that s, sm and sp end as
// a column-by-column pass leaves them.
class RepairRow {
 public:
  explicit RepairRow(const State& st)
      : mask_(st.mask), values_{st.s, st.sm, st.sp} {}
  void operator()(uint8_t* pixels, uint8_t* colours) {
    constexpr int kLast = kEditColumns - 1;
    Values v = values_;
    const int mask = mask_;
    for (int q = first_spike(pixels, mask + 1, kLast); q < kLast;
         q = first_spike(pixels, q + 1, kLast))
      repair_at(v, mask, pixels, q);
    repair_at(v, mask, pixels, kLast);
    values_ = v;
    std::memcpy(colours, pixels, kEditColumns);
  }
  void store(State& st) const {
    st.s = values_.s;
    st.sm = values_.sm;
    st.sp = values_.sp;
  }

 private:
  struct Values {
    uint8_t s, sm, sp;
  };
  uint16_t mask_;
  Values values_;
};

}  // namespace

void repair_spike(State& st, pixel_arr& row, int16_t q) {
  repair_at(st, st.mask, row.pixels, q);
}

void packdisp(State& st, System& sys) {
  write_label(st, sys, 250, 65, "ENHANCE", "PIXELS");
  st.x = static_cast<uint16_t>(st.x1);
  st.y = 0;
  st.displaynumber = 0;
  RepairRow repair(st);
  edit_first_field(st, sys, kFirstFieldEnd, 65, repair);
  edit_second_field(st, sys, kSecondFieldEnd, repair);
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
