// The spike repair of the enhanced drawing and the bar step of PgUp and
// PgDn on the four rows at the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/commands/commands.h"
#include "program/panel/panel.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

constexpr int16_t kPgUp = 0x49, kPgDn = 0x51;

void fill(State& st, uint8_t value) {
  for (int r = 0; r < 576; ++r) std::fill_n(st.at(r).pixels, 611, value);
}

// Screen line of picture row r in the edit-mode geometry.
uint16_t line_of(int r) {
  return static_cast<uint16_t>(r < 289 ? 2 * r : 2 * (r - 289) + 1);
}

// A run of values placed in one row from a column on; the row is level
// with the run's first value to its left and its last value to its right,
// so nothing outside the run stands out.
struct SpikeCase {
  const char* name;
  int row;
  int column;
  std::vector<uint8_t> before, after;
};

void place(State& st, const SpikeCase& c) {
  uint8_t* pixels = st.at(c.row).pixels;
  std::fill_n(pixels, c.column, c.before.front());
  std::copy(c.before.begin(), c.before.end(), pixels + c.column);
  const int end = c.column + static_cast<int>(c.before.size());
  std::fill(pixels + end, pixels + 611, c.before.back());
}

// All cases of one mask in one enhanced drawing on the 800 x 600 screen,
// where every column is visible; the factor of 150 must not reach the
// drawn values. The cases keep clear of the panel's title box (lines 5 to
// 25), which is drawn over the picture.
void expect_repairs(uint16_t mask, const std::vector<SpikeCase>& cases) {
  TestProgram prog;
  prog.prepare_screen(true);
  State& st = prog.st;
  fill(st, 30);
  st.mask = mask;
  st.factor = 150;
  for (const SpikeCase& c : cases) place(st, c);
  packdisp(st, prog.sys);
  for (const SpikeCase& c : cases) {
    const uint8_t* pixels = st.at(c.row).pixels;
    const std::vector<uint8_t> stored(pixels + c.column,
                                      pixels + c.column + c.after.size());
    EXPECT_EQ(stored, c.after) << c.name;
    if ((c.row >= 278 && c.row < 289) || c.row >= 566) continue;  // not shown
    std::vector<uint8_t> shown;
    for (size_t i = 0; i < c.after.size(); ++i)
      shown.push_back(prog.machine.video.pixel(
          static_cast<uint16_t>(120 + c.column + i), line_of(c.row)));
    EXPECT_EQ(shown, c.after) << c.name << " on the screen";
  }
}

TEST(SpikeRepair, CasesAlongARow) {
  expect_repairs(
      0, {
             {"spike between 10 and 12", 20, 100, {10, 40, 12}, {10, 11, 12}},
             {"edge 10 20 40", 21, 100, {10, 20, 40}, {10, 20, 40}},
             {"spike two pixels wide",
              22,
              100,
              {10, 50, 56, 10},
              {10, 50, 56, 10}},
             {"dip", 23, 100, {40, 10, 42}, {40, 41, 42}},
             {"difference of exactly 4", 24, 100, {10, 14, 10}, {10, 14, 10}},
             {"left difference exactly 4", 29, 100, {10, 14, 6}, {10, 14, 6}},
             {"right difference exactly 4", 30, 100, {5, 14, 10}, {5, 14, 10}},
             {"a repair feeds the next test",
              25,
              100,
              {10, 40, 20, 10},
              {10, 15, 12, 10}},
             {"column 610 against the zero slot", 26, 609, {20, 40}, {20, 10}},
             {"column 610 after a 30", 27, 609, {30, 40}, {30, 40}},
             {"column 0 is never tested", 28, 0, {40, 10, 10}, {40, 10, 10}},
             {"second field", 350, 200, {10, 40, 12}, {10, 11, 12}},
             {"last first-field row", 277, 50, {40, 10, 42}, {40, 41, 42}},
             {"last second-field row", 565, 50, {40, 10, 42}, {40, 41, 42}},
             {"row 278 is not enhanced", 278, 100, {10, 40, 12}, {10, 40, 12}},
             {"row 288 is not enhanced", 288, 100, {10, 40, 12}, {10, 40, 12}},
             {"row 566 is not enhanced", 566, 100, {10, 40, 12}, {10, 40, 12}},
         });
}

// Columns 0 to 19 stay as they are; column 20 is tested against the
// unrepaired column 19 (which a repair would have made 15, and then the 20
// would have become 12).
TEST(SpikeRepair, MaskedColumnsAreNeverRepaired) {
  expect_repairs(19,
                 {
                     {"spike in column 10", 20, 9, {10, 40, 12}, {10, 40, 12}},
                     {"spike in column 19", 21, 18, {10, 40, 12}, {10, 40, 12}},
                     {"column 20 after an unrepaired 19",
                      22,
                      17,
                      {10, 10, 40, 20, 10},
                      {10, 10, 40, 20, 10}},
                     {"spike in column 20", 23, 19, {10, 40, 12}, {10, 11, 12}},
                 });
}

// The drawing goes from one spike to the next, each found by testing the
// columns after the last one together; on rows full of spikes, chains of
// them included, it must store exactly what the rule column by column
// gives, and leave s, sm and sp as that walk does.
TEST(SpikeRepair, DrawingEqualsTheRuleColumnByColumn) {
  for (const uint16_t mask : {0, 19, 31, 32, 63, 127, 128, 609, 610}) {
    TestProgram prog;
    prog.prepare_screen(true);
    State& st = prog.st;
    uint32_t noise = 7u + mask;
    for (int r = 0; r < 576; ++r) {
      for (int q = 0; q < 611; ++q) {
        noise = noise * 1103515245u + 12345u;
        const uint32_t pick = (noise >> 16) % 16;
        // Mostly level ground, with spikes, dips and runs of them.
        st.at(r).pixels[q] = static_cast<uint8_t>(pick < 10   ? 30
                                                  : pick < 13 ? 60 + pick
                                                  : pick < 15 ? 2
                                                              : 200);
      }
    }
    st.mask = mask;
    State want;
    want.pixel_arr_1 = zeroed_rows(kRowsAllocated);
    std::copy_n(st.pixel_arr_1.get(), kRowsAllocated, want.pixel_arr_1.get());
    want.mask = mask;
    for (const auto& [from, to] : {std::pair{0, 278}, std::pair{289, 566}})
      for (int r = from; r < to; ++r)
        for (int16_t q = 0; q < 611; ++q) repair_spike(want, want.at(r), q);

    packdisp(st, prog.sys);
    for (int r = 0; r < 576; ++r)
      ASSERT_TRUE(
          std::equal(st.at(r).pixels, st.at(r).pixels + 611, want.at(r).pixels))
          << "mask " << mask << ", row " << r;
    EXPECT_EQ(st.s, want.s) << mask;
    EXPECT_EQ(st.sm, want.sm) << mask;
    EXPECT_EQ(st.sp, want.sp) << mask;
  }
}

// The enhanced drawing ends in the normal orientation with fudge 0 and
// leaves edit mode as it found it.
TEST(Enhance, LeavesEditModeAsItWas) {
  for (const uint16_t editflag : {0, 1}) {
    TestProgram prog;
    prog.prepare_screen();
    fill(prog.st, 30);
    prog.st.editflag = editflag;
    prog.st.fudge = 7;
    prog.st.displaynumber = 90;
    packdisp(prog.st, prog.sys);
    EXPECT_EQ(prog.st.editflag, editflag);
    EXPECT_EQ(prog.st.fudge, 0);
    EXPECT_EQ(prog.st.displaynumber, 0);
  }
}

TEST(BarStep, StoredValueRule) {
  struct Case {
    uint8_t stored, bval, after;
  };
  const Case cases[] = {
      {0, 0xFF, 0},  {1, 0xFF, 0},  {2, 0xFF, 1},     {63, 0xFF, 62},
      {0, 1, 0},     {1, 1, 0},     {2, 1, 3},        {63, 1, 64},
      {255, 1, 255}, {254, 1, 255}, {255, 0xFF, 254},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bar_step(c.stored, c.bval), c.after)
        << int(c.stored) << " with step " << int(c.bval);
}

// The four rows at the bar, in all 611 columns whatever the mask, each on
// its own line; nothing else is drawn and the panel is not redrawn, so its
// counters keep the pixels.
TEST(BarStep, PgUpAndPgDnStepTheFourBarRowsOnTheirLines) {
  struct Case {
    int16_t key;
    std::vector<uint8_t> after;
  };
  const std::vector<uint8_t> before{0, 1, 2, 63};
  const Case cases[] = {{kPgDn, {0, 0, 3, 64}}, {kPgUp, {0, 0, 1, 62}}};
  for (const Case& c : cases) {
    TestProgram prog;
    prog.prepare_screen();
    State& st = prog.st;
    fill(st, 9);
    st.linenum_1 = 100;
    st.linenum_2 = 388;
    st.mask = 19;
    const int bar_rows[] = {100, 388, 101, 389};
    for (const int r : bar_rows)
      for (int q = 0; q < 611; ++q) st.at(r).pixels[q] = before[q % 4];
    displaymessage(st, prog.sys);  // a panel that must stay as it is
    const std::vector<uint8_t> screen_before = prog.machine.video.pixels();
    st.keyin = c.key;
    menuselect(st, prog.sys);
    const uint16_t lines[] = {200, 199, 202, 201};  // 2L, 2L-1, 2L+2, 2L+1
    for (int i = 0; i < 4; ++i)
      for (int q = 0; q < 611; ++q) {
        const uint8_t want = c.after[q % 4];
        ASSERT_EQ(st.at(bar_rows[i]).pixels[q], want)
            << "key " << c.key << " row " << bar_rows[i] << " column " << q;
        if (q < 575) {
          ASSERT_EQ(
              prog.machine.video.pixel(static_cast<uint16_t>(65 + q), lines[i]),
              std::min<uint8_t>(want, 63))
              << "key " << c.key << " line " << lines[i] << " column " << q;
        }
      }
    for (const int r : {99, 102, 387, 390})
      EXPECT_EQ(st.at(r).pixels[300], 9) << "row " << r;
    // Everything off the four lines is as it was: no panel, no marker.
    std::vector<uint8_t> screen_after = prog.machine.video.pixels();
    for (const uint16_t line : lines)
      for (int x = 65; x < 640; ++x) screen_after[line * 640 + x] = 0;
    EXPECT_EQ(screen_after, screen_before) << "key " << c.key;
    // Per row, 152 columns hold 64 or 62 (white), 459 a value up to 3.
    EXPECT_EQ(st.blackcount, 4u * 459);
    EXPECT_EQ(st.whitecount, 4u * 152);
    EXPECT_EQ(st.editflag, 0);
  }
}

// Without a bar both bar rows are 0: rows 0 and 1 take the step twice,
// row 1 is drawn on lines 2 and 1, row 0 on line 0 after its first step
// (its second drawing, on line -1, shows nothing).
TEST(BarStep, WithoutABarRowsZeroAndOneAreSteppedTwice) {
  TestProgram prog;
  prog.prepare_screen();
  State& st = prog.st;
  fill(st, 5);
  st.keyin = kPgDn;
  menuselect(st, prog.sys);
  EXPECT_EQ(st.at(0).pixels[300], 7);
  EXPECT_EQ(st.at(1).pixels[300], 7);
  EXPECT_EQ(st.at(2).pixels[300], 5);
  EXPECT_EQ(st.at(289).pixels[300], 5);
  const VideoAdapter& video = prog.machine.video;
  EXPECT_EQ(video.pixel(365, 0), 6);
  EXPECT_EQ(video.pixel(365, 1), 7);
  EXPECT_EQ(video.pixel(365, 2), 6);
  EXPECT_EQ(video.pixel(365, 3), 0);
}

}  // namespace
}  // namespace ccd::test
