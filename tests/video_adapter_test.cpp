/*
 * Checks the video adapter's default palette, mode table, pixel writes and mode-set listeners
 * through its public calls. The palette and mode tests compare fixed tables with known values,
 * while the adapter tests set a mode, draw, and compare the whole pixel store, so a stray write
 * shows up wherever it lands. A mode has to be set before drawing, because it decides the screen's
 * size and whether pixels are taken, and setting one also wipes the picture and the palette.
 * Screen size, pixels and palette belong to one adapter, so tests build fresh ones to stay
 * independent.
 */
#include "pc/video/video_adapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace ccd {
namespace {

// One palette entry and the colour it must hold, with red, green and blue from 0 to 63.
struct PaletteCase {
  int entry;
  Rgb6 colour;
};

// The high-intensity, medium-saturation ring, whose entries 65 to 79 the
// status panel's text is drawn in.
TEST(VgaPalette, PanelRingIsExact) {
  // Each step round the ring moves one component by 8 between 31 and 63. Blue is full at 56 while
  // red rises to 63 at 60, then blue falls to 31 at 64, and so on through six legs of four
  // entries. One more step after 79 would bring back the colour of 56.
  const PaletteCase cases[] = {
      {56, {31, 31, 63}}, {57, {39, 31, 63}}, {58, {47, 31, 63}},
      {59, {55, 31, 63}}, {60, {63, 31, 63}}, {61, {63, 31, 55}},
      {62, {63, 31, 47}}, {63, {63, 31, 39}}, {64, {63, 31, 31}},
      {65, {63, 39, 31}}, {66, {63, 47, 31}}, {67, {63, 55, 31}},
      {68, {63, 63, 31}}, {69, {55, 63, 31}}, {70, {47, 63, 31}},
      {71, {39, 63, 31}}, {72, {31, 63, 31}}, {73, {31, 63, 39}},
      {74, {31, 63, 47}}, {75, {31, 63, 55}}, {76, {31, 63, 63}},
      {77, {31, 55, 63}}, {78, {31, 47, 63}}, {79, {31, 39, 63}},
  };
  for (const PaletteCase& c : cases)
    EXPECT_EQ(vga_default_palette()[c.entry], c.colour) << "entry " << c.entry;
}

// An intensity takes 72 entries, three rings of 24, so the first rings start at 32, 104 and 176
// and the black tail at 248. Entry 23 is checked because the grey ramp is not even: equal steps
// from 0 to 63 would give about 29 there, not 24. Entry 6 is brown, with its green at half the
// red.
TEST(VgaPalette, PcColoursGreyRampRingsAndBlackTail) {
  const PaletteCase cases[] = {
      {0, {0x00, 0x00, 0x00}},
      {1, {0x00, 0x00, 0x2A}},
      {2, {0x00, 0x2A, 0x00}},
      {3, {0x00, 0x2A, 0x2A}},
      {4, {0x2A, 0x00, 0x00}},
      {5, {0x2A, 0x00, 0x2A}},
      {6, {0x2A, 0x15, 0x00}},
      {7, {0x2A, 0x2A, 0x2A}},
      {8, {0x15, 0x15, 0x15}},
      {9, {0x15, 0x15, 0x3F}},
      {10, {0x15, 0x3F, 0x15}},
      {11, {0x15, 0x3F, 0x3F}},
      {12, {0x3F, 0x15, 0x15}},
      {13, {0x3F, 0x15, 0x3F}},
      {14, {0x3F, 0x3F, 0x15}},
      {15, {0x3F, 0x3F, 0x3F}},
      {16, {0, 0, 0}},
      {23, {24, 24, 24}},
      {31, {63, 63, 63}},
      // First entry of the first ring of each intensity, and the last
      // ring's last hue.
      {32, {0, 0, 63}},
      {40, {63, 0, 0}},
      {104, {0, 0, 28}},
      {176, {0, 0, 16}},
      {247, {11, 12, 16}},
  };
  for (const PaletteCase& c : cases)
    EXPECT_EQ(vga_default_palette()[c.entry], c.colour) << "entry " << c.entry;
  for (int entry = 248; entry < 256; ++entry)
    EXPECT_EQ(vga_default_palette()[entry], Rgb6{}) << "entry " << entry;
}

TEST(VideoModes, Table) {
  // Several numbers share one size: 0x5F, 0x2E, 0x5D and 0x62 are all 640 x 480. The last three
  // rows are neither text nor graphics, yet still report 640 x 480.
  const ModeInfo cases[] = {
      {0x03, true, false, 640, 480},  {0x13, false, true, 320, 200},
      {0x5F, false, true, 640, 480},  {0x5C, false, true, 800, 600},
      {0x2E, false, true, 640, 480},  {0x30, false, true, 800, 600},
      {0x5D, false, true, 640, 480},  {0x5E, false, true, 800, 600},
      {0x62, false, true, 640, 480},  {0x07, false, false, 640, 480},
      {0x12, false, false, 640, 480}, {0x00, false, false, 640, 480},
  };
  for (const ModeInfo& expected : cases) {
    const ModeInfo got = describe_mode(expected.number);
    SCOPED_TRACE(testing::Message() << "mode " << int{expected.number});
    EXPECT_EQ(got.number, expected.number);
    EXPECT_EQ(got.text, expected.text);
    EXPECT_EQ(got.graphics, expected.graphics);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
  }
}

TEST(VideoAdapter, ModeSetClearsScreenAndReloadsPalette) {
  VideoAdapter video;
  EXPECT_FALSE(video.mode_set());
  video.set_mode(0x5F);
  EXPECT_TRUE(video.mode_set());
  video.write_pixel(10, 20, 7);
  video.write_pixel(639, 479, 200);
  video.set_dac(70, 1, 2, 3);
  // The pixels are shown to be there first; otherwise the check for a cleared screen would pass
  // even if nothing had been drawn.
  ASSERT_EQ(video.pixel(10, 20), 7);
  ASSERT_EQ(video.pixel(639, 479), 200);

  video.set_mode(0x5C);
  EXPECT_EQ(video.width(), 800);
  EXPECT_EQ(video.height(), 600);
  EXPECT_EQ(video.pixels(), std::vector<uint8_t>(800 * 600, 0));
  // The whole palette is compared, so entry 70, changed above, must be back at its default too.
  EXPECT_EQ(video.palette(), vga_default_palette());
}

// Whatever reached the screen, and whatever the next mode's size, a mode set
// leaves every pixel 0; so does a set straight after another one, from a
// smaller screen to a larger one and back.
TEST(VideoAdapter, EveryWriteIsClearedByTheNextModeSet) {
  // One entry for each way of writing, since a mode set has to notice them all. The single pixel
  // is the last one of the 320 x 200 screen.
  const std::function<void(VideoAdapter&)> writes[] = {
      [](VideoAdapter& v) { v.write_pixel(319, 199, 4); },
      [](VideoAdapter& v) {
        const uint8_t colours[] = {1, 2, 3};
        // Three pixels at step 2 land on x = 100, 102 and 104.
        v.write_run(100, 150, colours, 3, 2);
      },
      [](VideoAdapter& v) { v.fill_run(0, 0, 8, 5); },
      [](VideoAdapter& v) { v.fill(6); },
  };
  // The same size again, two larger screens, and a text mode.
  const uint8_t next_modes[] = {0x13, 0x5F, 0x5C, 0x03};
  for (size_t w = 0; w < std::size(writes); ++w) {
    for (uint8_t next : next_modes) {
      // The braces turn the mode into an int, as a uint8_t would be printed as a character.
      SCOPED_TRACE(testing::Message()
                   << "write " << w << ", then mode " << int{next});
      VideoAdapter video;
      video.set_mode(0x13);
      writes[w](video);
      // Proves that the write left a mark for the next mode set to clear.
      ASSERT_NE(video.pixels(), std::vector<uint8_t>(320 * 200, 0));
      video.set_mode(next);
      const size_t size = size_t{video.width()} * video.height();
      EXPECT_EQ(video.pixels(), std::vector<uint8_t>(size, 0));
      // Nothing is drawn between these two sets, and the screen grows from 64,000 to 480,000
      // pixels, so the added part must be 0 as well.
      video.set_mode(0x13);
      video.set_mode(0x5C);
      EXPECT_EQ(video.pixels(), std::vector<uint8_t>(800 * 600, 0));
    }
  }
}

TEST(VideoAdapter, DacTakesLowSixBits) {
  VideoAdapter video;
  video.set_mode(0x13);
  // Only the low six bits count: 0xFF becomes 63, 0x40 becomes 0 and 0x3F stays 63. The
  // neighbouring entry must not change.
  video.set_dac(200, 0xFF, 0x40, 0x3F);
  EXPECT_EQ(video.palette()[200], (Rgb6{63, 0, 63}));
  EXPECT_EQ(video.palette()[199], vga_default_palette()[199]);
}

TEST(VideoAdapter, WritesOutsideTheScreenChangeNothing) {
  VideoAdapter video;
  video.set_mode(0x13);
  // If rows were simply laid end to end, x = 320 on row 0 would be the first pixel of row 1, and
  // row 200 would start just past the end.
  video.write_pixel(320, 0, 9);
  video.write_pixel(0, 200, 9);
  video.write_pixel(65535, 65535, 9);
  EXPECT_EQ(video.pixels(), std::vector<uint8_t>(320 * 200, 0));
  video.write_pixel(319, 199, 9);
  EXPECT_EQ(video.pixel(319, 199), 9);
  // Reading outside the screen gives 0, even right beside a lit pixel.
  EXPECT_EQ(video.pixel(320, 199), 0);
  EXPECT_EQ(video.pixel(319, 200), 0);
}

// A run is exactly as many single-pixel writes: at and across the right
// edge (the part beyond is dropped, never carried into the next row), on
// the bottom row and below it, and on a screen that takes no pixel.
TEST(VideoAdapter, RunsAtTheEdgesEqualSinglePixelWrites) {
  // A run of n pixels starting at (x, y), with step columns from one pixel to the next.
  struct Case {
    uint8_t mode;
    uint16_t x, y;
    size_t n;
    int step;
  };
  // The stepped cases differ in where they meet the edge of a 640-wide screen: from 637 at step 2
  // the pixels are 637, 639 and 641, so two stay, while from 638 the second is already at 640 and
  // is dropped. In the case of 321 pixels at step 2, the last one falls on 640.
  const Case cases[] = {
      {0x5F, 639, 0, 1, 1},    {0x5F, 639, 0, 2, 1},   {0x5F, 638, 10, 3, 1},
      {0x5F, 630, 479, 20, 1}, {0x5F, 0, 479, 640, 1}, {0x5F, 0, 478, 641, 1},
      {0x5F, 1, 7, 640, 1},    {0x5F, 640, 5, 3, 1},   {0x5F, 0, 480, 5, 1},
      {0x5F, 639, 479, 5, 2},  {0x5F, 638, 100, 3, 2}, {0x5F, 637, 100, 3, 2},
      {0x5F, 0, 200, 321, 2},  {0x5F, 636, 100, 3, 3}, {0x5F, 637, 100, 2, 3},
      {0x5C, 799, 599, 4, 1},  {0x5C, 790, 300, 8, 2}, {0x5C, 0, 600, 9, 1},
      {0x77, 0, 0, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << int{c.mode} << " at " << c.x << "," << c.y
                 << ", " << c.n << " pixels, step " << c.step);
    std::vector<uint8_t> colours(c.n);
    // Colours run from 1 to 250 and are never 0, so a written pixel cannot be mistaken for an
    // untouched one.
    for (size_t i = 0; i < c.n; ++i)
      colours[i] = static_cast<uint8_t>(1 + i % 250);
    VideoAdapter run, fill, single, single_fill;
    for (VideoAdapter* video : {&run, &fill, &single, &single_fill})
      video->set_mode(c.mode);
    run.write_run(c.x, c.y, colours.data(), c.n, c.step);
    // The furthest column in the table is 790 + 7 * 2 = 804, so the cast to 16 bits never wraps.
    for (size_t i = 0; i < c.n; ++i)
      single.write_pixel(static_cast<uint16_t>(c.x + i * c.step), c.y,
                         colours[i]);
    EXPECT_EQ(run.pixels(), single.pixels()) << "write_run";
    // fill_run takes no step, so it is compared only where the pixels are adjacent. Its colour
    // comes before the count.
    if (c.step != 1) continue;
    fill.fill_run(c.x, c.y, 9, c.n);
    for (size_t i = 0; i < c.n; ++i)
      single_fill.write_pixel(static_cast<uint16_t>(c.x + i), c.y, 9);
    EXPECT_EQ(fill.pixels(), single_fill.pixels()) << "fill_run";
  }
}

// Such a mode still counts as set and has a size of 640 x 480, but writes inside that area leave
// the pixels at 0.
TEST(VideoAdapter, ModeOutsideTheTableTakesNoPixel) {
  for (uint8_t mode : {uint8_t{0x03}, uint8_t{0x07}, uint8_t{0x12}}) {
    VideoAdapter video;
    video.set_mode(mode);
    EXPECT_TRUE(video.mode_set());
    EXPECT_EQ(video.width(), 640);
    EXPECT_EQ(video.height(), 480);
    video.write_pixel(0, 0, 5);
    video.write_pixel(100, 100, 5);
    EXPECT_EQ(video.pixels(), std::vector<uint8_t>(640 * 480, 0))
        << "mode " << int{mode};
  }
}

// The listeners record the width at the moment they are called, which shows on which side of the
// change they run. Before any mode is set the width is already 640. The numbers appear in decimal,
// so 0x13 is 19 and 0x5C is 92.
TEST(VideoAdapter, BeforeListenerSeesOldStateAfterListenerTheNew) {
  VideoAdapter video;
  std::vector<std::string> events;
  video.add_before_mode_listener([&](uint8_t mode) {
    events.push_back("before " + std::to_string(mode) +
                     " set=" + std::to_string(video.mode_set()) +
                     " w=" + std::to_string(video.width()));
  });
  video.add_mode_listener([&](const ModeInfo& mode) {
    events.push_back("after " + std::to_string(mode.number) +
                     " w=" + std::to_string(video.width()));
  });
  video.set_mode(0x13);
  video.set_mode(0x5C);
  const std::vector<std::string> expected = {
      "before 19 set=0 w=640", "after 19 w=320", "before 92 set=1 w=320",
      "after 92 w=800"};
  EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace ccd
