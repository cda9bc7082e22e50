// The video device: opening and clearing the screen, the grey ramp, the
// picture pixel writers of both programs with their tone counters and
// limit, and the column cut of the 640 x 480 layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "program/bios_output/vga_device.h"
#include "program/views/views.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

constexpr uint8_t kSmallMode = 0x5F;  // 640 x 480 on the emulated adapter
constexpr uint8_t kWideMode = 0x5C;   // 800 x 600

void expect_grey_ramp(const VideoAdapter& video) {
  for (int n = 0; n < 64; ++n) {
    const auto level = static_cast<uint8_t>(n);
    EXPECT_EQ(video.palette()[n], (Rgb6{level, level, level})) << "entry " << n;
  }
}

int pixels_not_black(const VideoAdapter& video) {
  int n = 0;
  for (uint8_t v : video.pixels()) n += v != 0;
  return n;
}

TEST(VideoDevice, OpenUsesLowByteOfModeAndLoadsGreyRamp) {
  TestProgram prog;
  prog.st.v_mode = 0x1200 + kSmallMode;
  initvgacard(prog.st, prog.machine.pc);
  const VideoAdapter& video = prog.machine.video;
  EXPECT_EQ(video.mode().number, kSmallMode);
  EXPECT_TRUE(video.mode().graphics);
  EXPECT_EQ(video.palette()[0], (Rgb6{0, 0, 0}));
  EXPECT_EQ(video.palette()[63], (Rgb6{63, 63, 63}));
  EXPECT_EQ(video.palette()[32], (Rgb6{32, 32, 32}));
  expect_grey_ramp(video);
  // The panel's text colours above the ramp keep the mode's defaults.
  EXPECT_EQ(video.palette()[76], (Rgb6{31, 63, 63}));
  EXPECT_EQ(video.palette()[64], vga_default_palette()[64]);
  EXPECT_EQ(pixels_not_black(video), 0);
}

TEST(VideoDevice, ResetGivesTextScreenBack) {
  TestProgram prog;
  prog.prepare_screen();
  resetvgacard(prog.st, prog.machine.pc);
  EXPECT_EQ(prog.machine.video.mode().number, 0x03);
  EXPECT_TRUE(prog.machine.video.mode().text);
}

TEST(VideoDevice, ClearKeepsCountersAndGivesBlackScreenWithRamp) {
  TestProgram prog;
  prog.prepare_screen();
  State& st = prog.st;
  st.x = 100;
  st.y = 100;
  displayvgapixel(st, prog.machine.pc, 5);
  displayvgapixel(st, prog.machine.pc, 60);
  displayvgapixel(st, prog.machine.pc, 60);
  prog.machine.video.set_dac(7, 1, 2, 3);
  prog.machine.video.set_dac(100, 1, 2, 3);
  ASSERT_EQ(pixels_not_black(prog.machine.video), 3);

  clearvgadevice(st, prog.machine.pc);

  EXPECT_EQ(st.blackcount, 1u);
  EXPECT_EQ(st.whitecount, 2u);
  EXPECT_EQ(prog.machine.video.mode().number, kSmallMode);
  EXPECT_EQ(pixels_not_black(prog.machine.video), 0);
  expect_grey_ramp(prog.machine.video);
  EXPECT_EQ(prog.machine.video.palette()[100], vga_default_palette()[100]);
}

struct ToneCase {
  uint8_t value;
  uint32_t black;
  uint32_t white;
  uint8_t drawn;
};

// One way of handing picture pixels to a program's output.
struct Writer {
  const char* name;
  bool bgi;      // ccdpic4's output, else ccdpic5's
  bool run;      // pixel_run, else one pixel() or pixell() per value
  size_t count;  // values written
  int step;      // columns the cursor moves per value
};

void write_values(ScreenOutput& out, const Writer& w, uint8_t value) {
  const uint8_t values[2] = {value, value};
  if (w.run) {
    out.pixel_run(values, w.count, w.step);
    return;
  }
  for (size_t i = 0; i < w.count; ++i)
    w.step == 1 ? out.pixel(value) : out.pixell(value);
}

// Every picture pixel writer of both programs counts the value as passed
// and draws it limited to 63; they differ only in how far they move the
// cursor.
TEST(VideoDevice, EveryWriterCountsLimitsAndAdvances) {
  const ToneCase cases[] = {
      {0, 1, 0, 0},   {16, 1, 0, 16},  {17, 0, 0, 17},  {32, 0, 0, 32},
      {47, 0, 0, 47}, {48, 0, 1, 48},  {62, 0, 1, 62},  {63, 0, 1, 63},
      {64, 0, 1, 63}, {200, 0, 1, 63}, {255, 0, 1, 63},
  };
  const Writer writers[] = {
      {"pixel", false, false, 1, 1},
      {"pixell", false, false, 1, 2},
      {"run of 1", false, true, 1, 1},
      {"run of 2", false, true, 2, 1},
      {"run of 2, step 2", false, true, 2, 2},
      {"BGI pixel", true, false, 1, 1},
      {"BGI pixell", true, false, 1, 2},
      {"BGI run of 1", true, true, 1, 1},
      {"BGI run of 2", true, true, 2, 1},
      {"BGI run of 2, step 2", true, true, 2, 2},
  };
  for (const Writer& w : writers) {
    for (const ToneCase& c : cases) {
      SCOPED_TRACE(testing::Message() << w.name << ", value " << int{c.value});
      TestProgram prog5;
      TestProgram4 prog4;
      State& st = w.bgi ? prog4.st : prog5.st;
      ScreenOutput& out = w.bgi ? static_cast<ScreenOutput&>(prog4.out)
                                : static_cast<ScreenOutput&>(prog5.out);
      const VideoAdapter& video =
          w.bgi ? prog4.machine.video : prog5.machine.video;
      st.g_mode = kMode640x480;
      st.v_mode = kSmallMode;
      out.open();
      st.x = 300;
      st.y = 200;
      st.blackcount = 10;
      st.whitecount = 20;
      write_values(out, w, c.value);
      const auto n = static_cast<uint32_t>(w.count);
      EXPECT_EQ(st.blackcount, 10 + n * c.black);
      EXPECT_EQ(st.whitecount, 20 + n * c.white);
      for (size_t i = 0; i < w.count; ++i)
        EXPECT_EQ(video.pixel(static_cast<uint16_t>(300 + i * w.step), 200),
                  c.drawn);
      EXPECT_EQ(st.x, 300 + w.count * w.step);
      EXPECT_EQ(st.y, 200);
      EXPECT_EQ(pixels_not_black(video), c.drawn != 0 ? int(w.count) : 0);
    }
  }
}

// The layout, not the screen's size, decides the cut: on a screen 800
// pixels wide with g_mode kMode640x480 nothing lands beyond column 639.
TEST(VideoDevice, SmallLayoutSkipsColumnsBeyond639) {
  TestProgram prog;
  prog.prepare_screen();
  State& st = prog.st;
  st.v_mode = kWideMode;
  initvgacard(st, prog.machine.pc);
  ASSERT_EQ(prog.machine.video.width(), 800);
  st.y = 10;

  st.x = 639;
  displayvgapixel(st, prog.machine.pc, 20);
  EXPECT_EQ(prog.machine.video.pixel(639, 10), 20);
  EXPECT_EQ(st.x, 640);
  displayvgapixel(st, prog.machine.pc, 60);
  EXPECT_EQ(st.x, 640);
  EXPECT_EQ(st.whitecount, 1u);
  EXPECT_EQ(prog.machine.video.pixel(640, 10), 0);

  st.y = 20;
  st.x = 638;
  displayvgapixell(st, prog.machine.pc, 30);
  EXPECT_EQ(prog.machine.video.pixel(638, 20), 30);
  EXPECT_EQ(st.x, 640);
  displayvgapixell(st, prog.machine.pc, 5);
  EXPECT_EQ(st.x, 640);
  EXPECT_EQ(st.blackcount, 1u);
  EXPECT_EQ(prog.machine.video.pixel(640, 20), 0);
  EXPECT_EQ(pixels_not_black(prog.machine.video), 2);
}

// The cut at column 640 of the small layout on a screen 800 pixels wide
// (special.cfg names an 800 x 600 mode, the option "800" is not given),
// for every writer of ccdpic5, and none with the wide layout.
TEST(VideoDevice, ColumnCutOfEachWriterOnAWideScreen) {
  struct Case {
    Writer writer;
    bool wide_layout;
    uint16_t x;
    std::vector<uint16_t> drawn;  // the columns that took the value
    uint16_t x_after;
  };
  const Writer pixel{"pixel", false, false, 1, 1};
  const Writer pixell{"pixell", false, false, 1, 2};
  const Writer run{"run of 2", false, true, 2, 1};
  const Writer run2{"run of 2, step 2", false, true, 2, 2};
  const Case cases[] = {
      {pixel, false, 639, {639}, 640},     {pixel, false, 640, {}, 640},
      {pixel, false, 700, {}, 700},        {pixel, true, 640, {640}, 641},
      {pixell, false, 639, {639}, 641},    {pixell, false, 640, {}, 640},
      {pixell, true, 640, {640}, 642},     {run, false, 639, {639}, 640},
      {run, false, 640, {}, 640},          {run, true, 639, {639, 640}, 641},
      {run2, false, 637, {637, 639}, 641}, {run2, false, 638, {638}, 640},
      {run2, true, 638, {638, 640}, 642},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.writer.name << (c.wide_layout ? ", wide" : ", small")
                 << " layout, from " << c.x);
    TestProgram prog;
    prog.prepare_screen(c.wide_layout);
    State& st = prog.st;
    st.v_mode = kWideMode;
    initvgacard(st, prog.machine.pc);
    ASSERT_EQ(prog.machine.video.width(), 800);
    st.x = c.x;
    st.y = 10;
    write_values(prog.out, c.writer, 40);
    for (const uint16_t x : c.drawn)
      EXPECT_EQ(prog.machine.video.pixel(x, 10), 40) << "column " << x;
    EXPECT_EQ(pixels_not_black(prog.machine.video),
              static_cast<int>(c.drawn.size()));
    EXPECT_EQ(st.x, c.x_after);
    EXPECT_EQ(st.blackcount + st.whitecount, 0u);  // 40 is a middle tone
  }
}

TEST(VideoDevice, WideLayoutDrawsEveryColumn) {
  TestProgram prog;
  prog.prepare_screen(true);
  State& st = prog.st;
  ASSERT_EQ(st.g_mode, kMode800x600);
  st.y = 300;
  st.x = 700;
  displayvgapixel(st, prog.machine.pc, 40);
  EXPECT_EQ(prog.machine.video.pixel(700, 300), 40);
  EXPECT_EQ(st.x, 701);
  st.x = 750;
  displayvgapixell(st, prog.machine.pc, 41);
  EXPECT_EQ(prog.machine.video.pixel(750, 300), 41);
  EXPECT_EQ(st.x, 752);
}

// A run counts every one of its pixels, however long: across the stretches
// it is counted in, beyond 255 pixels of one tone and beyond the longest
// run taken at once; the pixels that fit on the row are drawn limited.
TEST(VideoDevice, LongRunsCountEveryPixel) {
  struct Case {
    size_t n;
    uint8_t first;  // values first, first + 1, ... wrapping at 256
    bool one_value;
  };
  const Case cases[] = {
      {239, 200, true}, {240, 0, true},   {241, 63, true},  {255, 16, true},
      {256, 48, true},  {611, 255, true}, {1500, 0, true},  {1500, 90, true},
      {2049, 7, false}, {611, 0, false},  {480, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " pixels from " << int{c.first}
                                    << (c.one_value ? " alone" : " upwards"));
    std::vector<uint8_t> colours(c.n);
    uint32_t white = 0, black = 0;
    for (size_t i = 0; i < c.n; ++i) {
      colours[i] = static_cast<uint8_t>(c.one_value ? c.first : c.first + i);
      white += colours[i] >= 48;
      black += colours[i] <= 16;
    }
    TestProgram prog;
    prog.prepare_screen(true);
    State& st = prog.st;
    st.x = 0;
    st.y = 10;
    st.whitecount = 3;
    st.blackcount = 5;
    displayvgapixel_run(st, prog.machine.pc, colours.data(), c.n, 1);
    EXPECT_EQ(st.whitecount, 3 + white);
    EXPECT_EQ(st.blackcount, 5 + black);
    for (uint16_t x = 0; x < 800; ++x) {
      const uint8_t want = x < c.n ? std::min<uint8_t>(colours[x], 63) : 0;
      ASSERT_EQ(prog.machine.video.pixel(x, 10), want) << "column " << x;
    }
  }
}

// Lines below the screen take no pixel but still count.
TEST(VideoDevice, PixelBelowScreenIsCountedOnly) {
  TestProgram prog;
  prog.prepare_screen(true);
  State& st = prog.st;
  st.x = 200;
  st.y = 605;
  displayvgapixell(st, prog.machine.pc, 63);
  EXPECT_EQ(st.whitecount, 1u);
  EXPECT_EQ(st.x, 202);
  EXPECT_EQ(pixels_not_black(prog.machine.video), 0);
}

}  // namespace
}  // namespace ccd::test
