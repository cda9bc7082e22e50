// The status panel: where every label and value goes and in which colour,
// how the values are written, the title and notice with their boxes, and
// the tone counters it shows and resets.
#include "program/panel/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "program/bios_output/font.h"
#include "program/bios_output/text_drawing.h"
#include "program/bios_output/vga_device.h"
#include "program/views/views.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

constexpr uint8_t kBackground = 30;  // a grey that no panel text uses
constexpr uint8_t kLabel = 79;
constexpr uint8_t kValue = 76;
constexpr uint8_t kEdit = 65;
constexpr uint8_t kBright = 67;
constexpr uint8_t kTitle = 68;
constexpr uint8_t kNotice = 71;
constexpr uint32_t kGoodLength = 351'937;

// The screen the panel should leave, built from the layout rules alone.
class Canvas {
 public:
  Canvas(int width, int height, uint8_t background)
      : width_(width),
        height_(height),
        pixels_(static_cast<size_t>(width) * height, background) {}
  // Columns left to right - 1, rows top to bottom inclusive.
  void box(int left, int top, int right, int bottom, uint8_t colour) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x < right; ++x) set(x, y, colour);
  }
  void text(int x, int y, std::string_view s, uint8_t colour) {
    for (size_t i = 0; i < s.size(); ++i) {
      const Glyph* glyph = glyph_for(static_cast<uint8_t>(s[i]));
      if (!glyph) continue;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          if ((*glyph)[r] & (0x80 >> c))
            set(x + 8 * static_cast<int>(i) + c, y + r, colour);
    }
  }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  void set(int x, int y, uint8_t colour) {
    if (x < width_ && y < height_)
      pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

void fill_screen(VideoAdapter& video, uint8_t colour) {
  for (uint16_t y = 0; y < video.height(); ++y)
    for (uint16_t x = 0; x < video.width(); ++x)
      video.write_pixel(x, y, colour);
}

void set_text(std::span<char> field, std::string_view text) {
  std::fill(field.begin(), field.end(), '\0');
  std::copy(text.begin(), text.end(), field.begin());
}

// A program with its screen open and filled with the background grey, the
// panel switched on and a plain view on the screen.
struct Panel {
  TestProgram prog;
  State& st = prog.st;
  VideoAdapter& video = prog.machine.video;

  explicit Panel(bool wide = false) {
    prog.prepare_screen(wide);
    fill_screen(video, kBackground);
    st.msgflag = 0;
    st.editflag = 1;
    st.size = kGoodLength;
    set_text(st.filename, "IM920305");
    set_text(st.datetime, "  5/Mar/1992  13:07:45");
  }
  void draw() { displaymessage(st, prog.sys); }
  std::string value(int x, int y, int cells) const {
    return read_text(video, x, y, cells, kValue);
  }
};

struct Layout {
  bool wide;
  uint16_t editflag;
  int title_left, title_right_offset, title_x;
  int notice_left, notice_top, notice_right, notice_bottom;
  int notice_x, notice_y;
};

// The whole panel, compared pixel for pixel with the screen its rules give.
TEST(StatusPanel, DrawsEveryItemInPlaceAndColour) {
  const Layout layouts[] = {
      {false, 1, 50, 78, 70, 200, 455, 450, 475, 203, 462},
      {false, 0, 50, 78, 70, 200, 455, 450, 475, 203, 462},
      {true, 1, 130, 148, 140, 280, 575, 520, 595, 283, 582},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(testing::Message() << (l.wide ? "800 x 600" : "640 x 480")
                                    << " editflag " << l.editflag);
    Panel panel(l.wide);
    panel.st.editflag = l.editflag;
    panel.st.factor = 90;
    panel.st.blackcount = 0x1234;
    panel.st.whitecount = 0x2a;
    panel.st.mean = 10;
    panel.st.expose = 31;
    panel.draw();

    Canvas want(panel.video.width(), panel.video.height(), kBackground);
    const int erased[] = {20,  35,  50,  65,  80,  95,  110,
                          125, 140, 385, 400, 415, 430, 445};
    for (int y : erased) want.box(1, y, 57, y + 7, 0);
    if (l.editflag == 0) {
      want.box(1, 250, 57, 257, 0);
      want.box(1, 265, 57, 272, 0);
    }
    const std::pair<int, const char*> labels[] = {
        {20, "PIXEL"},  {35, "Factor"},   {65, "Black"},  {95, " Mid "},
        {125, "White"}, {385, "PICTURE"}, {400, " Mean"}, {430, "Screen"}};
    for (const auto& [y, text] : labels) want.text(1, y, text, kLabel);
    if (l.editflag == 0) {
      want.text(1, 250, " EDIT", kEdit);
      want.text(1, 265, " MODE", kEdit);
    }
    // 351937 - 0x1234 - 0x2a = 0x54c63
    want.text(9, 50, " 90", kValue);
    want.text(1, 80, " 1234", kValue);
    want.text(1, 110, "54c63", kValue);
    want.text(1, 140, "   2a", kValue);
    want.text(1, 415, "0a Hex", kValue);
    want.text(1, 445, "1f Hex", kValue);
    const std::string title =
        "UoSat Oscar 22 CCD File IM920305  5/Mar/1992  13:07:45";
    const int n = static_cast<int>(title.size());
    want.box(l.title_left, 5, 8 * n + l.title_right_offset, 25, 0);
    want.text(l.title_x, 12, title, kTitle);
    want.box(l.notice_left, l.notice_top, l.notice_right, l.notice_bottom, 0);
    const std::string_view notice = panel.prog.sys.version.maker_notice;
    ASSERT_EQ(notice.size(), 30u);
    want.text(l.notice_x, l.notice_y, notice, kNotice);

    // Readable checks first, then every pixel.
    EXPECT_EQ(read_text(panel.video, l.title_x, 12, n, kTitle), title);
    EXPECT_EQ(read_text(panel.video, l.notice_x, l.notice_y, 30, kNotice),
              notice);
    EXPECT_EQ(panel.value(9, 50, 3), " 90");
    EXPECT_EQ(read_text(panel.video, 1, 95, 5, kLabel), " Mid ");
    const std::vector<uint8_t>& got = panel.video.pixels();
    ASSERT_EQ(got.size(), want.pixels().size());
    int wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] == want.pixels()[i]) continue;
      if (wrong++ < 5)
        ADD_FAILURE() << "pixel " << i % panel.video.width() << ","
                      << i / panel.video.width() << " is " << int{got[i]}
                      << ", want " << int{want.pixels()[i]};
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The box's corners: columns 50 to 8n + 77 (130 to 8n + 147), rows 5 to 25.
TEST(StatusPanel, TitleBoxExtents) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "800 x 600" : "640 x 480");
    Panel panel(wide);
    set_text(panel.st.filename, "CCD99");
    set_text(panel.st.datetime, "");
    panel.draw();
    const int n = 29;  // "UoSat Oscar 22 CCD File CCD99"
    const int left = wide ? 130 : 50;
    const int right = 8 * n + (wide ? 147 : 77);
    for (const int y : {5, 25}) {
      EXPECT_EQ(panel.video.pixel(left, y), 0);
      EXPECT_EQ(panel.video.pixel(right, y), 0);
      EXPECT_EQ(panel.video.pixel(right + 1, y), kBackground);
    }
    // Below row 19 the left edge meets the cleared panel line at y = 20.
    EXPECT_EQ(panel.video.pixel(left - 1, 5), kBackground);
    EXPECT_EQ(panel.video.pixel(left - 1, 19), kBackground);
    EXPECT_EQ(panel.video.pixel(left, 4), kBackground);
    EXPECT_EQ(panel.video.pixel(right, 26), kBackground);
  }
}

// A title that would pass 79 characters is cut at 79.
TEST(StatusPanel, LongTitleCutAt79) {
  Panel panel(true);
  const std::string name(39, 'W');
  set_text(panel.st.filename, name);
  panel.draw();
  const std::string title =
      ("UoSat Oscar 22 CCD File " + name + "  5/Mar/1992  13:07:45")
          .substr(0, 79);
  EXPECT_EQ(read_text(panel.video, 140, 12, 80, kTitle), title + " ");
  EXPECT_EQ(panel.video.pixel(8 * 79 + 147, 25), 0);
  EXPECT_EQ(panel.video.pixel(8 * 79 + 148, 25), kBackground);
}

struct FactorCase {
  uint16_t factor;
  const char* shown;  // four cells from x = 9
};

TEST(StatusPanel, FactorAsSignedThreeWide) {
  const FactorCase cases[] = {
      {100, "100 "}, {90, " 90 "},    {0, "  0 "},    {65526, "-10 "},
      {5, "  5 "},   {65535, " -1 "}, {1000, "1000"},
  };
  for (const FactorCase& c : cases) {
    Panel panel;
    panel.st.factor = c.factor;
    panel.draw();
    EXPECT_EQ(panel.value(9, 50, 4), c.shown) << c.factor;
  }
}

struct LevelCase {
  uint16_t level;
  const char* shown;  // seven cells
};

// Mean and exposure level: at least two hexadecimal digits, then " Hex".
TEST(StatusPanel, LevelsInHex) {
  const LevelCase cases[] = {
      {10, "0a Hex "}, {31, "1f Hex "}, {256, "100 Hex"}, {0, "00 Hex "},
      {15, "0f Hex "}, {16, "10 Hex "}, {63, "3f Hex "},
  };
  for (const LevelCase& c : cases) {
    Panel panel;
    panel.st.mean = c.level;
    panel.st.expose = static_cast<uint16_t>(c.level + 1);
    panel.draw();
    EXPECT_EQ(panel.value(1, 415, 7), c.shown) << "mean " << c.level;
    Panel other;
    other.st.expose = c.level;
    other.draw();
    EXPECT_EQ(other.value(1, 445, 7), c.shown) << "expose " << c.level;
  }
}

struct CountCase {
  uint32_t size, black, white;
  const char* black_shown;
  const char* middle_shown;  // eight cells
  const char* white_shown;
};

TEST(StatusPanel, CountersInHexFiveWide) {
  const CountCase cases[] = {
      {kGoodLength, 0x1234, 0x2345, " 1234", "52948   ", " 2345"},
      {kGoodLength, 0, 0, "    0", "55ec1   ", "    0"},
      {0x100000, 0xabcde, 0x1, "abcde", "54321   ", "    1"},
      // Black and white together above the file length: the middle wraps.
      {100, 200, 0, "   c8", "ffffff9c", "    0"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.middle_shown);
    Panel panel;
    panel.st.size = c.size;
    panel.st.blackcount = c.black;
    panel.st.whitecount = c.white;
    panel.draw();
    EXPECT_EQ(panel.value(1, 80, 5), c.black_shown);
    EXPECT_EQ(panel.value(1, 110, 8), c.middle_shown);
    EXPECT_EQ(panel.value(1, 140, 5), c.white_shown);
    EXPECT_EQ(panel.st.blackcount, 0u);
    EXPECT_EQ(panel.st.midcount, 0u);
    EXPECT_EQ(panel.st.whitecount, 0u);
  }
}

// The eraser covers seven cells: the eighth digit of a long value stays
// through the next update.
TEST(StatusPanel, NextUpdateClearsOnlySevenCells) {
  Panel panel;
  panel.st.size = 100;
  panel.st.blackcount = 200;
  panel.draw();
  ASSERT_EQ(panel.value(1, 110, 8), "ffffff9c");
  panel.st.size = 0x10;
  panel.draw();
  EXPECT_EQ(panel.value(1, 110, 8), "   10  c");
}

// The counts shown are those of the pixels written since the last update.
TEST(StatusPanel, ShowsCountsSincePreviousUpdate) {
  Panel panel;
  const Platform& pc = panel.prog.machine.pc;
  panel.st.x = 300;
  panel.st.y = 300;
  for (uint8_t v : {0, 5, 16, 17, 30, 48, 63, 200})
    displayvgapixel(panel.st, pc, v);
  panel.st.size = 8;
  panel.draw();
  EXPECT_EQ(panel.value(1, 80, 5), "    3");
  EXPECT_EQ(panel.value(1, 110, 5), "    2");
  EXPECT_EQ(panel.value(1, 140, 5), "    3");
  displayvgapixell(panel.st, pc, 1);
  panel.draw();
  EXPECT_EQ(panel.value(1, 80, 5), "    1");
  EXPECT_EQ(panel.value(1, 110, 5), "    7");
  EXPECT_EQ(panel.value(1, 140, 5), "    0");
}

TEST(StatusPanel, SwitchedOffDrawsNothingButResetsCounters) {
  for (const uint16_t flag : {1, 2}) {
    Panel panel;
    panel.st.msgflag = flag;
    panel.st.editflag = 0;
    panel.st.blackcount = 5;
    panel.st.whitecount = 6;
    panel.st.midcount = 7;
    const std::vector<uint8_t> before = panel.video.pixels();
    panel.draw();
    EXPECT_EQ(panel.video.pixels(), before) << "msgflag " << flag;
    EXPECT_EQ(panel.st.blackcount, 0u);
    EXPECT_EQ(panel.st.midcount, 0u);
    EXPECT_EQ(panel.st.whitecount, 0u);
  }
}

// A plain view's label stays as the view wrote it; in edit mode the panel
// writes its own.
TEST(StatusPanel, ViewLabelLinesOnlyInEditMode) {
  for (const uint16_t editflag : {1, 0}) {
    Panel panel;
    panel.st.editflag = editflag;
    panel.st.colour = 72;
    displayxystring(panel.st, panel.prog.machine.pc, 1, 250, "DISPLAY");
    displayxystring(panel.st, panel.prog.machine.pc, 1, 265, "180 Deg");
    panel.draw();
    if (editflag == 1) {
      EXPECT_EQ(read_text(panel.video, 1, 250, 7, 72), "DISPLAY");
      EXPECT_EQ(read_text(panel.video, 1, 265, 7, 72), "180 Deg");
      EXPECT_EQ(panel.video.pixel(1, 250), kBackground);
    } else {
      EXPECT_EQ(read_text(panel.video, 1, 250, 7, 72), "       ");
      EXPECT_EQ(read_text(panel.video, 1, 250, 7, kEdit), " EDIT  ");
      EXPECT_EQ(read_text(panel.video, 1, 265, 7, kEdit), " MODE  ");
      EXPECT_EQ(panel.video.pixel(1, 250), 0);
    }
  }
}

// The brightness notice; before the first update the eraser is empty and
// clears nothing.
TEST(StatusPanel, BrightnessNotice) {
  Panel panel;
  panel.st.factflag = 1;
  factmsg_1(panel.st, panel.prog.sys);
  EXPECT_EQ(read_text(panel.video, 1, 280, 6, kBright), "BRIGHT");
  EXPECT_EQ(read_text(panel.video, 1, 295, 6, kBright), "ADJUST");
  factmsg_2(panel.st, panel.prog.sys);
  EXPECT_EQ(panel.st.factflag, 0);
  EXPECT_EQ(read_text(panel.video, 1, 280, 6, kBright), "BRIGHT");

  panel.draw();
  factmsg_2(panel.st, panel.prog.sys);
  for (const int y : {280, 295})
    for (int x = 1; x < 57; ++x)
      EXPECT_EQ(panel.video.pixel(x, y + 3), 0) << x << "," << y;
  EXPECT_EQ(panel.video.pixel(57, 283), kBackground);

  factmsg_1(panel.st, panel.prog.sys);
  EXPECT_EQ(read_text(panel.video, 1, 280, 7, kBright), "BRIGHT ");
  EXPECT_EQ(panel.video.pixel(1, 280), 0);
}

}  // namespace
}  // namespace ccd::test
