// The built-in font as it reaches the screen, string drawing with its
// cell cursor, and the box fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <string>

#include "program/bios_output/text_drawing.h"
#include "program/panel/panel.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

using Rows = std::array<uint8_t, 8>;

constexpr uint8_t kInk = 70;
constexpr uint8_t kPaper = 9;

// The 8 x 8 cell at (x, y) read back as glyph rows: bit 7 the leftmost
// pixel, set where the pixel has colour `ink`.
Rows read_cell(const VideoAdapter& video, int x, int y, uint8_t ink) {
  Rows rows{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (video.pixel(static_cast<uint16_t>(x + c),
                      static_cast<uint16_t>(y + r)) == ink)
        rows[r] |= static_cast<uint8_t>(0x80 >> c);
  return rows;
}

void fill(VideoAdapter& video, int left, int top, int right, int bottom,
          uint8_t colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      video.write_pixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                        colour);
}

int count_colour(const VideoAdapter& video, uint8_t colour) {
  int n = 0;
  for (uint8_t v : video.pixels()) n += v == colour;
  return n;
}

void draw(TestProgram& prog, uint16_t colour, uint16_t xx, uint16_t yy,
          std::string_view text) {
  prog.st.colour = colour;
  displayxystring(prog.st, prog.machine.pc, xx, yy, text);
}

struct GlyphCase {
  char character;
  Rows rows;
};

// A glyph from each group, the rows that break the usual pattern (Z's
// leftmost pixel, the descenders, Q's tail) and the solid block.
TEST(Font, GlyphsReachTheScreenBitForBit) {
  const GlyphCase cases[] = {
      {'A', {0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x00}},
      {'Z', {0x7F, 0x82, 0x04, 0x08, 0x10, 0x21, 0x7F, 0x00}},
      {'Q', {0x3E, 0x63, 0x63, 0x63, 0x63, 0x6B, 0x3E, 0x06}},
      {'M', {0x41, 0x63, 0x77, 0x7F, 0x6B, 0x63, 0x63, 0x00}},
      {'g', {0x00, 0x00, 0x3E, 0x63, 0x63, 0x3F, 0x03, 0x3F}},
      {'j', {0x18, 0x18, 0x00, 0x30, 0x18, 0x18, 0x18, 0x78}},
      {'x', {0x00, 0x00, 0x66, 0x24, 0x18, 0x24, 0x66, 0x00}},
      {'4', {0x06, 0x0E, 0x16, 0x26, 0x7F, 0x06, 0x0F, 0x00}},
      {'7', {0x3F, 0x01, 0x03, 0x0C, 0x18, 0x18, 0x18, 0x00}},
      {'-', {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00, 0x00}},
      {'/', {0x01, 0x03, 0x06, 0x0C, 0x18, 0x30, 0x20, 0x00}},
      {'\\', {0x40, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x02, 0x00}},
      {':', {0x00, 0x18, 0x18, 0x00, 0x00, 0x18, 0x18, 0x00}},
      {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x18, 0x00}},
      {'\xDB', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "character " << int{static_cast<uint8_t>(c.character)});
    TestProgram prog;
    prog.prepare_screen();
    draw(prog, kInk, 101, 203, std::string(1, c.character));
    EXPECT_EQ(read_cell(prog.machine.video, 101, 203, kInk), c.rows);
    int lit = 0;
    for (uint8_t row : c.rows) lit += std::popcount(row);
    EXPECT_EQ(count_colour(prog.machine.video, kInk), lit);
  }
}

// Exactly the characters of the font draw anything: minus sign, full stop,
// slash, digits, colon, capitals, backslash, small letters, solid block.
TEST(Font, OnlyTheFontsCharactersHaveGlyphs) {
  std::set<int> expected;
  for (int ch = 0x2D; ch <= 0x3A; ++ch) expected.insert(ch);
  for (int ch = 'A'; ch <= 'Z'; ++ch) expected.insert(ch);
  for (int ch = 'a'; ch <= 'z'; ++ch) expected.insert(ch);
  expected.insert('\\');
  expected.insert(0xDB);

  TestProgram prog;
  prog.prepare_screen();
  std::set<int> drawn;
  for (int ch = 1; ch < 256; ++ch) {
    fill(prog.machine.video, 100, 100, 108, 108, kPaper);
    draw(prog, kInk, 100, 100, std::string(1, static_cast<char>(ch)));
    if (count_colour(prog.machine.video, kPaper) < 64) drawn.insert(ch);
    EXPECT_EQ(count_colour(prog.machine.video, kPaper) +
                  count_colour(prog.machine.video, kInk),
              64)
        << "code " << ch;
  }
  EXPECT_EQ(drawn, expected);
}

// Column 0 spaces neighbouring characters and row 7 is free but for the
// descenders, so a line of text never touches the next.
TEST(Font, CellEdgesStayClearOutsideTheExceptions) {
  const std::string bottom_row = "gjpqQ\xDB";
  TestProgram prog;
  prog.prepare_screen();
  for (int ch = 1; ch < 256; ++ch) {
    fill(prog.machine.video, 100, 100, 108, 108, 0);
    draw(prog, kInk, 100, 100, std::string(1, static_cast<char>(ch)));
    const Rows rows = read_cell(prog.machine.video, 100, 100, kInk);
    int column0 = 0;
    for (uint8_t row : rows) column0 += (row & 0x80) != 0;
    const bool z = ch == 'Z', block = ch == 0xDB;
    EXPECT_EQ(column0, block ? 8 : z ? 1 : 0) << "code " << ch;
    if (z) {
      EXPECT_EQ(rows[1] & 0x80, 0x80);  // the lit edge pixel of Z
    }
    const bool descends =
        bottom_row.find(static_cast<char>(ch)) != std::string::npos;
    EXPECT_EQ(rows[7] != 0, descends) << "code " << ch;
  }
}

TEST(Font, EmptyStringDrawsNothingAndKeepsCursor) {
  TestProgram prog;
  prog.prepare_screen();
  draw(prog, kInk, 120, 40, "");
  EXPECT_EQ(prog.st.xx1, 120);
  EXPECT_EQ(prog.st.yy1, 40);
  EXPECT_EQ(count_colour(prog.machine.video, 0), 640 * 480);
}

// Every byte takes a cell; a blank cell is left as it was.
TEST(Font, CellsAdvanceWhetherOrNotDrawn) {
  TestProgram prog;
  prog.prepare_screen();
  VideoAdapter& video = prog.machine.video;
  fill(video, 200, 100, 232, 108, kPaper);
  draw(prog, kInk, 200, 100, "A b");
  const Rows a{0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x00};
  const Rows b{0x60, 0x60, 0x6E, 0x71, 0x61, 0x71, 0x6E, 0x00};
  EXPECT_EQ(read_cell(video, 200, 100, kInk), a);
  EXPECT_EQ(read_cell(video, 208, 100, kPaper),
            (Rows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(read_cell(video, 216, 100, kInk), b);
  EXPECT_EQ(read_cell(video, 224, 100, kPaper),
            (Rows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(prog.st.xx1, 224);
  EXPECT_EQ(prog.st.yy1, 100);
  EXPECT_EQ(prog.st.y, 100);
  // The pixel cursor stays at the left edge of the last drawn cell.
  EXPECT_EQ(prog.st.x, 216);
}

// One cell drawn on its own: its lit pixels only, cut at the screen's
// right edge rather than carried into the next line; the pixel cursor ends
// at the cell's left edge below its last row, and vall holds that row's
// bit masks.
TEST(Font, CellLeavesCursorBelowItAndTheLastRowsMasks) {
  const Rows icon{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0xA5};
  for (const uint16_t left : {100, 636}) {
    SCOPED_TRACE(testing::Message() << "left " << left);
    TestProgram prog;
    prog.prepare_screen();
    VideoAdapter& video = prog.machine.video;
    prog.st.colour = kInk;
    prog.st.xx1 = left;
    prog.st.yy1 = 50;
    displayvgachar(prog.st, prog.machine.pc, icon.data());
    Rows want = icon;
    int lit = 0;
    for (uint8_t& row : want) {
      row = static_cast<uint8_t>(row & (0xFF << (8 - std::min(8, 640 - left))));
      lit += std::popcount(row);
    }
    EXPECT_EQ(read_cell(video, left, 50, kInk), want);
    EXPECT_EQ(count_colour(video, kInk), lit);
    EXPECT_EQ(prog.st.x, left);
    EXPECT_EQ(prog.st.y, 58);
    for (int p = 0; p < 8; ++p)
      EXPECT_EQ(prog.st.vall[p], 0xA5 & (0x80 >> p)) << "mask " << p;
  }
}

TEST(Font, CharactersWithoutGlyphLeaveBlankCells) {
  TestProgram prog;
  prog.prepare_screen();
  VideoAdapter& video = prog.machine.video;
  const std::string text = " _[]+,%;@`{\x80\xDA\xDC\xFF";
  const int cells = static_cast<int>(text.size());
  fill(video, 0, 300, 8 * cells, 308, kPaper);
  // A digit after them lands in the next cell, so every byte took one.
  draw(prog, kInk, 0, 300, text + "1");
  EXPECT_EQ(count_colour(video, kPaper), 64 * cells);
  EXPECT_EQ(read_cell(video, 8 * cells, 300, kInk),
            (Rows{0x0C, 0x1C, 0x0C, 0x0C, 0x0C, 0x0C, 0x1E, 0x00}));
  EXPECT_EQ(prog.st.xx1, 8 * (cells + 1));
}

TEST(Font, SolidBlocksInColourZeroClearAPanelLine) {
  TestProgram prog;
  prog.prepare_screen();
  VideoAdapter& video = prog.machine.video;
  fill(video, 0, 0, 80, 30, kPaper);
  draw(prog, 0, 1, 10, std::string(7, '\xDB'));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool inside = x >= 1 && x < 57 && y >= 10 && y < 18;
      EXPECT_EQ(video.pixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)),
                inside ? 0 : kPaper)
          << x << "," << y;
    }
  }
}

// Text drawn twice in different colours without clearing shows both.
TEST(Font, LitPixelsOverwriteUnlitKeep) {
  TestProgram prog;
  prog.prepare_screen();
  VideoAdapter& video = prog.machine.video;
  fill(video, 40, 40, 48, 48, kPaper);
  draw(prog, kInk, 40, 40, "A");
  draw(prog, 72, 40, 40, "V");
  const Rows a{0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x00};
  const Rows v{0x63, 0x63, 0x63, 0x63, 0x63, 0x36, 0x1C, 0x00};
  EXPECT_EQ(read_cell(video, 40, 40, 72), v);
  Rows only_a{}, neither{};
  for (int r = 0; r < 8; ++r) {
    only_a[r] = static_cast<uint8_t>(a[r] & ~v[r]);
    neither[r] = static_cast<uint8_t>(~(a[r] | v[r]));
  }
  EXPECT_EQ(read_cell(video, 40, 40, kInk), only_a);
  EXPECT_EQ(read_cell(video, 40, 40, kPaper), neither);
}

// Only the low byte of the colour reaches the screen.
TEST(Font, ColourLowByteOnly) {
  TestProgram prog;
  prog.prepare_screen();
  draw(prog, 0x100 + kInk, 10, 10, "\xDB");
  EXPECT_EQ(count_colour(prog.machine.video, kInk), 64);
}

struct BoxCase {
  int16_t left, top, right, bottom;
  int columns, rows;  // of the filled area, from left and top
};

TEST(Font, BoxRightEdgeExclusiveBottomInclusive) {
  const BoxCase cases[] = {
      {200, 455, 450, 475, 250, 21}, {10, 20, 11, 20, 1, 1},
      {10, 20, 10, 30, 0, 0},  // right equal to left
      {10, 20, 5, 30, 0, 0},   // right left of left
      {10, 20, 30, 19, 0, 0},  // bottom above top
      {-5, 20, 30, 25, 0, 0},  // compared as unsigned: left is 65531
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right
                                    << "," << c.bottom);
    TestProgram prog;
    prog.prepare_screen();
    prog.st.colour = kInk;
    displaybox(prog.st, prog.machine.pc, c.left, c.top, c.right, c.bottom);
    const VideoAdapter& video = prog.machine.video;
    EXPECT_EQ(count_colour(video, kInk), c.columns * c.rows);
    if (c.columns == 0) continue;
    EXPECT_EQ(video.pixel(c.left, c.top), kInk);
    EXPECT_EQ(video.pixel(c.left + c.columns - 1, c.top + c.rows - 1), kInk);
    EXPECT_EQ(video.pixel(c.left - 1, c.top), 0);
    EXPECT_EQ(video.pixel(c.left + c.columns, c.top), 0);
    EXPECT_EQ(video.pixel(c.left, c.top - 1), 0);
    EXPECT_EQ(video.pixel(c.left, c.top + c.rows), 0);
  }
}

}  // namespace
}  // namespace ccd::test
