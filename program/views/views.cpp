#include "program/views/views.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "program/panel/panel.h"

namespace ccd {
namespace {

// One bound of a drawing loop: from start, stepping up or down, while the
// value has not reached finish (compared as signed 16-bit values).
struct Walk {
  int16_t start;
  int16_t finish;
  int16_t step;
  bool goes_on(int16_t v) const { return step > 0 ? v < finish : v > finish; }
};

enum class Writer { single, every_other };

// The longest line a pass draws: a row of 611 pixels.
constexpr size_t kLongestLine = 640;

struct Pass {
  Walk outer;
  Walk inner;
  bool rows_outer;  // normal and 180 degrees: a screen line per row
};

struct ViewSpec {
  int16_t number;
  const char* label;
  uint16_t label_colour;
  Writer writer;
  int16_t line_step;
};

// Where the colours of a line come from: the table of the brightness
// factor, or, with the factor at 100, the stored values themselves, so that
// the line can be the stored row itself, or a plain copy, without the table.
struct LineSource {
  const ColourTable& table;
  bool as_stored;
};

// How many values a line of the inner walk has: at most a screen line.
size_t line_length(const Walk& walk) {
  const int span =
      walk.step > 0 ? walk.finish - walk.start : walk.start - walk.finish;
  return span > 0 ? std::min<size_t>(span, kLongestLine) : 0;
}

// The values of one screen line along row `row`, from the inner walk's
// start on. Returns where they are: in `line`, or straight in the stored
// row.
const uint8_t* gather_row(const State& st, const Walk& walk, int16_t row,
                          const LineSource& source, uint8_t* line, size_t& n) {
  n = line_length(walk);
  const uint8_t* stored = st.pixel_arr_1[row].pixels;
  if (walk.step > 0 && source.as_stored) return stored + walk.start;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t value = stored[walk.start + static_cast<int>(i) * walk.step];
    line[i] = source.as_stored ? value : source.table[value];
  }
  return line;
}

// The turned views walk picture columns, whose values lie a row (622
// bytes) apart. They are gathered kBlockLines columns at a time; drawn as
// stored (factor 100), each tile of 8 rows by 8 columns is read as eight
// 8-byte words and transposed in registers.
constexpr int kBlockLines = 8;
using LineBlock = std::array<std::array<uint8_t, kLongestLine>, kBlockLines>;

// Swaps the lanes of `lane` bits picked by `mask` between words a and b.
inline void swap_lanes(uint64_t& a, uint64_t& b, int lane, uint64_t mask) {
  const uint64_t t = ((a >> lane) ^ b) & mask;
  b ^= t;
  a ^= t << lane;
}

// Eight words of eight bytes, byte j of word i (lowest address first)
// becomes byte i of word j: pairs of bytes, of 2-byte and of 4-byte lanes
// swapped in turn.
inline void transpose_8x8(std::array<uint64_t, 8>& w) {
  constexpr uint64_t kBytes = 0x00FF00FF00FF00FFu;
  constexpr uint64_t kPairs = 0x0000FFFF0000FFFFu;
  constexpr uint64_t kQuads = 0x00000000FFFFFFFFu;
  swap_lanes(w[0], w[1], 8, kBytes);
  swap_lanes(w[2], w[3], 8, kBytes);
  swap_lanes(w[4], w[5], 8, kBytes);
  swap_lanes(w[6], w[7], 8, kBytes);
  swap_lanes(w[0], w[2], 16, kPairs);
  swap_lanes(w[1], w[3], 16, kPairs);
  swap_lanes(w[4], w[6], 16, kPairs);
  swap_lanes(w[5], w[7], 16, kPairs);
  swap_lanes(w[0], w[4], 32, kQuads);
  swap_lanes(w[1], w[5], 32, kQuads);
  swap_lanes(w[2], w[6], 32, kQuads);
  swap_lanes(w[3], w[7], 32, kQuads);
}

// Values i to i + 7 of the block's eight lines, as stored.
template <int column_step>
void transpose_tile(const pixel_arr* rows, const Walk& walk, int first,
                    size_t i, LineBlock& block) {
  // The tile's lowest column: the block's first for a rising walk, its
  // last for a falling one.
  const int low = column_step > 0 ? first : first - (kBlockLines - 1);
  std::array<uint64_t, 8> words;
  for (int k = 0; k < 8; ++k) {
    const int p = walk.start + static_cast<int>(i + k) * walk.step;
    std::memcpy(&words[k], rows[p].pixels + low, 8);
  }
  transpose_8x8(words);
  for (int j = 0; j < 8; ++j) {
    const int line = column_step > 0 ? j : kBlockLines - 1 - j;
    std::memcpy(block[line].data() + i, &words[j], 8);
  }
}

// The values down `count` columns from `first` on, stepping by column_step
// (1 or -1): line b of the block is column first + b * column_step along
// the inner walk, n values each.
template <int column_step>
void gather_columns(const State& st, const Walk& walk, int first, int count,
                    const LineSource& source, LineBlock& block, size_t n) {
  const pixel_arr* rows = st.pixel_arr_1.get();
  size_t i = 0;
  if (source.as_stored && count == kBlockLines &&
      std::endian::native == std::endian::little)
    for (; i + 8 <= n; i += 8)
      transpose_tile<column_step>(rows, walk, first, i, block);
  for (; i < n; ++i) {
    const int p = walk.start + static_cast<int>(i) * walk.step;
    const uint8_t* values = rows[p].pixels + first;
    for (int b = 0; b < count; ++b) {
      const uint8_t stored = values[b * column_step];
      block[b][i] = source.as_stored ? stored : source.table[stored];
    }
  }
}

// How many steps of the outer walk, from `from` on, are left; at most
// kBlockLines.
int steps_left(const Walk& walk, int16_t from) {
  int count = 0;
  for (int16_t v = from; count < kBlockLines && walk.goes_on(v);
       v = static_cast<int16_t>(v + walk.step))
    ++count;
  return count;
}

// One screen line handed to the pixel writer, with the cursors as a
// pixel-by-pixel walk leaves them.
void draw_line(State& st, System& sys, const Pass& pass, const ViewSpec& view,
               uint16_t start_x, const uint8_t* values, size_t n) {
  int16_t& inner = pass.rows_outer ? st.q : st.p;
  inner = static_cast<int16_t>(pass.inner.start +
                               static_cast<int>(n) * pass.inner.step);
  if (n > 0) st.s = values[n - 1];
  sys.out.pixel_run(values, n, view.writer == Writer::single ? 1 : 2);
  st.x = start_x;
  st.y = static_cast<uint16_t>(st.y + view.line_step);
}

// A pass of a turned view: the columns of the outer walk (stepping by 1 or
// -1), a block at a time, drawn line by line in the walk's order.
void run_column_pass(State& st, System& sys, const Pass& pass,
                     const ViewSpec& view, uint16_t start_x) {
  const ColourTable table = colour_table(st.factor);
  const LineSource source{table, st.factor == 100};
  const size_t n = line_length(pass.inner);
  LineBlock block;
  int16_t& outer = st.q;
  outer = pass.outer.start;
  while (pass.outer.goes_on(outer)) {
    const int count = steps_left(pass.outer, outer);
    if (pass.outer.step == 1)
      gather_columns<1>(st, pass.inner, outer, count, source, block, n);
    else
      gather_columns<-1>(st, pass.inner, outer, count, source, block, n);
    for (int b = 0; b < count; ++b) {
      draw_line(st, sys, pass, view, start_x, block[b].data(), n);
      outer = static_cast<int16_t>(outer + pass.outer.step);
    }
  }
}

// A pass of the normal or the 180-degree view: every row of the outer walk
// gathered as one screen line and handed to the pixel writer as one run.
void run_row_pass(State& st, System& sys, const Pass& pass,
                  const ViewSpec& view, uint16_t start_x) {
  const ColourTable table = colour_table(st.factor);
  const LineSource source{table, st.factor == 100};
  uint8_t line[kLongestLine];
  int16_t& outer = st.p;
  for (outer = pass.outer.start; pass.outer.goes_on(outer);
       outer = static_cast<int16_t>(outer + pass.outer.step)) {
    size_t n = 0;
    const uint8_t* values = gather_row(st, pass.inner, outer, source, line, n);
    draw_line(st, sys, pass, view, start_x, values, n);
  }
}

// Every pass ends with the cursors where a pixel-by-pixel walk leaves them.
void run_pass(State& st, System& sys, const Pass& pass, const ViewSpec& view,
              uint16_t start_x) {
  if (pass.rows_outer)
    run_row_pass(st, sys, pass, view, start_x);
  else
    run_column_pass(st, sys, pass, view, start_x);
}

// The frame every view shares: clear, notice, label, two passes, panel.
void draw_view(State& st, System& sys, const ViewSpec& view, const Pass& first,
               uint16_t first_x, const Pass& second, uint16_t second_x,
               uint16_t second_y) {
  sys.out.clear();
  if (st.factflag != 0) factmsg_1(st, sys);
  sys.out.text(view.label_colour, 1, 250, "DISPLAY");
  sys.out.text(view.label_colour, 1, 265, view.label);
  st.x = first_x;
  st.y = 0;
  st.editflag = 1;
  st.displaynumber = view.number;
  run_pass(st, sys, first, view, first_x);
  st.x = second_x;
  st.y = second_y;
  run_pass(st, sys, second, view, second_x);
}

// The rows of a pass, moved by the second field's offset, and its columns.
Walk rows(const PassBounds& pass, int16_t step, int16_t offset = 0) {
  return {static_cast<int16_t>(pass.ps + offset),
          static_cast<int16_t>(pass.pf + offset), step};
}
Walk columns(const PassBounds& pass, int16_t step) {
  return {pass.qs, pass.qf, step};
}

}  // namespace

void normdisp(State& st, System& sys) {
  const ViewSpec view{0, "NORMAL", 70, Writer::single, 2};
  const Pass first{rows(st.pass[0], 1), columns(st.pass[0], 1), true};
  const Pass second{rows(st.pass[1], 1, st.offset), columns(st.pass[1], 1),
                    true};
  draw_view(st, sys, view, first, st.x1, second, st.x1, 1);
  st.viewflag = 0;
  displaymessage(st, sys);
}

void clock90(State& st, System& sys) {
  const ViewSpec view{90, " 90 Deg", 71, Writer::every_other, 1};
  const Pass first{columns(st.pass[2], 1), rows(st.pass[2], -1), false};
  const Pass second{columns(st.pass[3], 1), rows(st.pass[3], -1, st.offset),
                    false};
  draw_view(st, sys, view, first, st.x1, second, st.x2, 0);
  displaymessage(st, sys);
}

void clock180(State& st, System& sys) {
  const ViewSpec view{180, "180 Deg", 72, Writer::single, 2};
  const Pass first{rows(st.pass[4], -1), columns(st.pass[4], -1), true};
  const Pass second{rows(st.pass[5], -1, st.offset), columns(st.pass[5], -1),
                    true};
  draw_view(st, sys, view, first, st.x3, second, st.x3, 1);
  displaymessage(st, sys);
}

void clock270(State& st, System& sys) {
  const ViewSpec view{270, "270 Deg", 73, Writer::every_other, 1};
  const Pass first{columns(st.pass[6], -1), rows(st.pass[6], 1), false};
  const Pass second{columns(st.pass[7], -1), rows(st.pass[7], 1, st.offset),
                    false};
  draw_view(st, sys, view, first, st.x1, second, st.x2, 0);
  displaymessage(st, sys);
}

void displaypic(State& st, System& sys) {
  switch (st.displaynumber) {
    case 0:
      normdisp(st, sys);
      break;
    case 90:
      clock90(st, sys);
      break;
    case 180:
      clock180(st, sys);
      break;
    case 270:
      clock270(st, sys);
      break;
    default:
      break;
  }
}

}  // namespace ccd
