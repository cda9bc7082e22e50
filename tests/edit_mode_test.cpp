// The edit-mode drawings: the contrast step on the stored picture, the
// colour of a stored value, the fine step above the bar, the panel lines
// that the drawings and the keys write, and the progress marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/keyboard/scan_codes.h"
#include "program/bios_output/text_drawing.h"
#include "program/commands/commands.h"
#include "program/panel/panel.h"
#include "program/views/views.h"
#include "testkit/screen_watch.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

using namespace scan;

// A program state ready for a drawing, drawing through a Watch.
struct Rig {
  TestProgram prog;
  State& st = prog.st;
  Watch watch{prog.st, prog.out};
  System sys{prog.machine.pc, watch, version_5()};
  // The length of a good picture file, so the panel's middle count stays
  // within its five digits.
  explicit Rig(bool wide = false) {
    prog.prepare_screen(wide);
    st.size = 351'937;
  }
  const VideoAdapter& video() const { return prog.machine.video; }
  void fill(uint8_t value) {
    for (int r = 0; r < 576; ++r) std::fill_n(st.at(r).pixels, 611, value);
  }
  void press(int16_t scan) {
    st.keyin = scan;
    menuselect(st, sys);
  }
};

// Screen line of picture row r in the edit-mode geometry (rows 278 to
// 288 go on below line 555, as the fine step may draw them).
uint16_t line_of(int r) {
  return static_cast<uint16_t>(r < 289 ? 2 * r : 2 * (r - 289) + 1);
}

using Cells = std::vector<uint8_t>;

// The 56 x 8 pixels of the panel line at y, the width the eraser clears.
Cells panel_line(const VideoAdapter& video, uint16_t y) {
  Cells cells;
  for (uint16_t dy = 0; dy < 8; ++dy)
    for (uint16_t x = 1; x <= 56; ++x)
      cells.push_back(video.pixel(x, static_cast<uint16_t>(y + dy)));
  return cells;
}

// What the font draws for a text in a colour on an empty panel line.
Cells drawn(std::string_view text, uint16_t colour) {
  TestPc pc;
  pc.video.set_mode(0x5F);
  State st;
  st.colour = colour;
  displayxystring(st, pc.pc, 1, 0, text);
  return panel_line(pc.video, 0);
}

// A two-line label as it should stand on the panel.
struct Label {
  const char* first;
  const char* second;
  uint16_t colour;
};
constexpr Label kJunk{"WWWWWWW", "WWWWWWW", 79};
constexpr Label kBlank{"", "", 0};
constexpr Label kInitial{"INITIAL", "DISPLAY", 78};
constexpr Label kEditMode{" EDIT", " MODE", 65};
constexpr Label kEnhance{"ENHANCE", "PIXELS", 65};
constexpr Label kNormal{"DISPLAY", "NORMAL", 70};
constexpr Label kContrast{"CONTR.", "ADJUST", 69};
constexpr Label kFineContrast{"CONTR.", "ADJUST", 70};
constexpr Label kBright{"BRIGHT", "ADJUST", 67};

struct LabelLines {
  Cells first, second;
};
LabelLines lines_at(const VideoAdapter& video, uint16_t y) {
  return {panel_line(video, y),
          panel_line(video, static_cast<uint16_t>(y + 15))};
}

void expect_label(const LabelLines& seen, const Label& label,
                  const std::string& where) {
  EXPECT_EQ(seen.first, drawn(label.first, label.colour))
      << where << ": expected " << label.first << " in " << label.colour;
  EXPECT_EQ(seen.second, drawn(label.second, label.colour))
      << where << ": expected " << label.second << " in " << label.colour;
}

TEST(ContrastStep, StoredValueRule) {
  struct Case {
    uint8_t stored;
    int16_t fudge;
    uint8_t after;
  };
  const Case cases[] = {
      {0, 0, 4},    {3, 0, 4},     {4, 0, 4},      {5, 0, 5},
      {63, 0, 63},  {40, -14, 26}, {5, -14, 4},    {18, -14, 4},
      {19, -14, 5}, {20, 4, 24},   {63, 4, 67},    {8, -4, 4},
      {9, -4, 5},   {20, -1, 19},  {250, 10, 255}, {255, 1, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(contrast_step(c.stored, c.fudge), c.after)
        << int(c.stored) << " + " << c.fudge;
}

// F2 applies a step of 0: every value up to 4 is lifted to 4, except in
// the columns up to mask (column 0 at least) and in the rows the edit-mode
// geometry does not show.
TEST(EditMode, F2LiftsDarkValuesAboveMask) {
  for (const uint16_t mask : {0, 19}) {
    Rig rig;
    auto pattern = [](int q) { return static_cast<uint8_t>(q % 7); };
    for (int r = 0; r < 576; ++r)
      for (int q = 0; q < 611; ++q) rig.st.at(r).pixels[q] = pattern(q);
    rig.st.mask = mask;
    rig.st.msgflag = 1;
    rig.st.editflag = 1;
    rig.st.expose = 31;
    rig.press(kF2);
    for (const int r : {0, 200, 277, 289, 400, 565})
      for (int q = 0; q < 611; ++q) {
        const uint8_t before = pattern(q);
        const uint8_t want = q <= mask ? before : std::max<uint8_t>(before, 4);
        ASSERT_EQ(rig.st.at(r).pixels[q], want)
            << "mask " << mask << " row " << r << " column " << q;
        if (q < 575 && line_of(r) < 480) {
          ASSERT_EQ(
              rig.video().pixel(static_cast<uint16_t>(65 + q), line_of(r)),
              want)
              << "mask " << mask << " row " << r << " column " << q;
        }
      }
    for (const int r : {278, 288, 566, 575})
      for (int q = 0; q < 611; ++q)
        ASSERT_EQ(rig.st.at(r).pixels[q], pattern(q)) << "row " << r;
    EXPECT_EQ(rig.st.msgflag, 0);
    EXPECT_EQ(rig.st.editflag, 0);
    EXPECT_EQ(rig.st.blank, 0);
    EXPECT_EQ(rig.st.fudge, 0);
    EXPECT_EQ(rig.st.expose, 31);
  }
}

// s * factor / 100, truncated; 63 and more show white, and so does a
// scaled value of 256 or more instead of wrapping round to dark.
TEST(EditMode, ColourOfAStoredValueFollowsTheFactor) {
  struct Case {
    uint16_t factor;
    uint8_t stored;
    uint8_t shown;
  };
  const Case cases[] = {
      {150, 40, 60},  {150, 50, 63}, {150, 7, 10},    {100, 5, 5},
      {100, 63, 63},  {90, 33, 29},  {0, 40, 0},      {2560, 10, 63},
      {1000, 30, 63}, {407, 63, 63}, {65526, 40, 63},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.fill(20);
    rig.st.at(0).pixels[10] = c.stored;
    rig.st.factor = c.factor;
    fudgedisp(rig.st, rig.sys);
    EXPECT_EQ(rig.video().pixel(75, 0), c.shown)
        << int(c.stored) << " at factor " << c.factor;
    EXPECT_EQ(rig.st.at(0).pixels[10], c.stored);
  }
}

// Every stored value, through steps of every size either way (beyond 255
// too), at the factor of 100 that shows each value as itself and at
// another: right of the mask the drawing stores the value's contrast step
// and shows the colour of the value after it; up to the mask it keeps the
// value and shows its colour.
TEST(EditMode, DrawingStepsAndShowsEveryValue) {
  const int16_t fudges[] = {-32768, -300, -255, -254, -40, -1,  0,
                            1,      40,   251,  255,  256, 300, 32767};
  for (const uint16_t factor : {100, 150}) {
    for (const uint16_t mask : {0, 19}) {
      for (const int16_t fudge : fudges) {
        SCOPED_TRACE(testing::Message() << "factor " << factor << ", mask "
                                        << mask << ", fudge " << fudge);
        Rig rig;
        const auto before = [](int r, int q) {
          return static_cast<uint8_t>(q + 7 * r);
        };
        for (int r = 0; r < 576; ++r)
          for (int q = 0; q < 611; ++q) rig.st.at(r).pixels[q] = before(r, q);
        rig.st.factor = factor;
        rig.st.mask = mask;
        rig.st.fudge = fudge;
        fudgedisp(rig.st, rig.sys);
        for (const int r : {0, 1, 100, 277, 289, 400, 565}) {
          for (int q = 0; q < 611; ++q) {
            const uint8_t stored = before(r, q);
            const uint8_t after =
                q <= mask ? stored : contrast_step(stored, fudge);
            ASSERT_EQ(rig.st.at(r).pixels[q], after)
                << "row " << r << " column " << q;
            if (q >= 575 || line_of(r) >= 480) continue;
            const uint8_t shown =
                std::min<uint8_t>(scaled_colour(after, factor), 63);
            ASSERT_EQ(
                rig.video().pixel(static_cast<uint16_t>(65 + q), line_of(r)),
                shown)
                << "row " << r << " column " << q;
          }
        }
      }
    }
  }
}

// The fine step reaches only the rows above the bar, in both fields, and
// draws only them; expose and fudge stay as they were.
TEST(EditMode, FineStepChangesAndDrawsOnlyRowsAboveTheBar) {
  struct Case {
    uint16_t linenum_1, linenum_2;
    std::vector<int> stepped, kept;
    long pixel_writes;
  };
  const Case cases[] = {
      {100, 388, {0, 99, 289, 387}, {100, 277, 388, 565}, 199 * 613 + 2},
      {280, 0, {0, 277, 278, 279}, {280, 289, 565}, 280 * 613 + 2},
      {0, 289, {}, {0, 277, 289, 565}, 2},
      {0, 0, {}, {0, 277, 289, 565}, 2},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.fill(20);
    rig.st.linenum_1 = c.linenum_1;
    rig.st.linenum_2 = c.linenum_2;
    rig.st.expose = 31;
    rig.st.fudge = -1;
    fudgedisp_2(rig.st, rig.sys);
    const std::string where = "bar at " + std::to_string(c.linenum_1) + "/" +
                              std::to_string(c.linenum_2);
    for (const int r : c.stepped) {
      EXPECT_EQ(rig.st.at(r).pixels[300], 19) << where << " row " << r;
      if (line_of(r) < 480) {
        EXPECT_EQ(rig.video().pixel(365, line_of(r)), 19)
            << where << " row " << r;
      }
    }
    for (const int r : c.kept) {
      EXPECT_EQ(rig.st.at(r).pixels[300], 20) << where << " row " << r;
      if (line_of(r) < 480) {
        EXPECT_EQ(rig.video().pixel(365, line_of(r)), 0)
            << where << " row " << r;
      }
    }
    EXPECT_EQ(rig.watch.pixels, c.pixel_writes) << where;
    EXPECT_EQ(rig.st.expose, 31) << where;
    EXPECT_EQ(rig.st.fudge, -1) << where;
    EXPECT_EQ(rig.st.editflag, 0) << where;
  }
}

// The view label (lines 250, 265) and the adjustment notice (280, 295) as
// they stand while the picture is drawn and when the drawing is over.
TEST(PanelLines, LabelsAndNoticesOfTheDrawingsAndKeys) {
  struct Case {
    const char* name;
    uint16_t msgflag, editflag, blank, factflag;
    std::function<void(Rig&)> act;
    Label view_during, notice_during, view_after, notice_after;
  };
  auto draw = [](void (*drawing)(State&, System&)) {
    return [drawing](Rig& rig) { drawing(rig.st, rig.sys); };
  };
  auto key = [](int16_t scan) { return [scan](Rig& rig) { rig.press(scan); }; };
  const Case cases[] = {
      {"start-up fudgedisp", 1, 0, 0, 0, draw(fudgedisp), kInitial, kJunk,
       kInitial, kJunk},
      {"contrast fudgedisp", 0, 0, 0, 0, draw(fudgedisp), kJunk, kContrast,
       kEditMode, kContrast},
      {"fudgedisp after F2", 0, 0, 1, 0, draw(fudgedisp), kEditMode, kBlank,
       kEditMode, kBlank},
      {"brightness fudgedisp", 0, 0, 0, 1, draw(fudgedisp), kJunk, kBright,
       kEditMode, kBright},
      {"fudgedisp_2", 0, 0, 0, 0, draw(fudgedisp_2), kJunk, kFineContrast,
       kEditMode, kFineContrast},
      {"packdisp in edit mode", 0, 0, 0, 0, draw(packdisp), kEnhance, kJunk,
       kEditMode, kJunk},
      {"packdisp in a plain view", 0, 1, 0, 0, draw(packdisp), kEnhance, kJunk,
       kEnhance, kJunk},
      {"packdisp without panel", 1, 0, 0, 0, draw(packdisp), kEnhance, kJunk,
       kEnhance, kJunk},
      {"Left in edit mode", 0, 0, 0, 0, key(kLeft), kJunk, kBright, kEditMode,
       kBlank},
      {"Left in the normal view", 0, 1, 0, 0, key(kLeft), kNormal, kBright,
       kNormal, kBlank},
      {"Up in edit mode", 0, 0, 0, 0, key(kUp), kJunk, kContrast, kEditMode,
       kBlank},
      {"Down before F2 after nomsg", 1, 0, 0, 0, key(kDown), kInitial, kJunk,
       kInitial, kBlank},
      {"Ins in edit mode", 0, 0, 0, 0, key(kIns), kJunk, kFineContrast,
       kEditMode, kBlank},
  };
  ASSERT_NE(drawn(kInitial.first, kInitial.colour), drawn("", 0));
  for (const Case& c : cases) {
    Rig rig;
    rig.fill(20);
    rig.st.linenum_1 = 100;
    rig.st.linenum_2 = 388;
    displaymessage(rig.st, rig.sys);  // the eraser exists from here on
    for (const uint16_t y : {250, 265, 280, 295}) {
      erase_line(rig.st, rig.sys, y);
      rig.st.colour = kJunk.colour;
      displayxystring(rig.st, rig.prog.machine.pc, 1, y, kJunk.first);
    }
    rig.st.msgflag = c.msgflag;
    rig.st.editflag = c.editflag;
    rig.st.blank = c.blank;
    rig.st.factflag = c.factflag;
    std::optional<std::pair<LabelLines, LabelLines>> during;
    rig.watch.on_pixel = [&](uint16_t x, uint16_t y, uint8_t) {
      if (!during && x == rig.st.x1 && y == 1)
        during.emplace(lines_at(rig.video(), 250), lines_at(rig.video(), 280));
    };
    c.act(rig);
    ASSERT_TRUE(during) << c.name;
    expect_label(during->first, c.view_during,
                 std::string(c.name) + ", during");
    expect_label(during->second, c.notice_during,
                 std::string(c.name) + ", during");
    expect_label(lines_at(rig.video(), 250), c.view_after,
                 std::string(c.name) + ", after");
    expect_label(lines_at(rig.video(), 280), c.notice_after,
                 std::string(c.name) + ", after");
  }
}

// The marker grows down column x4, two lines per first-field row, to line
// 555, and is wiped from the top while the second field is drawn; its
// pixels go through the counting pixel write.
TEST(ProgressMarker, GrowsDownColumnX4AndEndsWiped) {
  struct Case {
    const char* name;
    void (*drawing)(State&, System&);
    bool wide;
    uint16_t x4;
    uint8_t marker;
    const char* white_count;
  };
  const Case cases[] = {
      {"fudgedisp 640", fudgedisp, false, 60, 47, "    0"},
      {"fudgedisp 800", fudgedisp, true, 115, 47, "    0"},
      {"packdisp 640", packdisp, false, 60, 65, "  22c"},
      {"packdisp 800", packdisp, true, 115, 65, "  22c"},
  };
  for (const Case& c : cases) {
    Rig rig(c.wide);
    rig.fill(30);
    std::vector<std::pair<int, int>> writes;
    std::vector<uint8_t> grown;
    const int visible = std::min<int>(556, rig.video().height());
    rig.watch.on_pixel = [&](uint16_t x, uint16_t y, uint8_t ch) {
      if (x == c.x4) writes.emplace_back(y, ch);
      if (grown.empty() && x == rig.st.x1 && y == 1)
        for (int line = 0; line < visible; ++line)
          grown.push_back(rig.video().pixel(c.x4, static_cast<uint16_t>(line)));
    };
    c.drawing(rig.st, rig.sys);
    std::vector<std::pair<int, int>> expected;
    for (int line = 0; line < 556; ++line)
      expected.emplace_back(line, c.marker);
    for (int line = 0; line < 556; ++line) expected.emplace_back(line, 0);
    EXPECT_EQ(writes, expected) << c.name;
    EXPECT_EQ(grown,
              std::vector<uint8_t>(visible, std::min<uint8_t>(c.marker, 63)))
        << c.name;
    for (int line = 0; line < visible; ++line)
      ASSERT_EQ(rig.video().pixel(c.x4, static_cast<uint16_t>(line)), 0)
          << c.name << " line " << line;
    // The 556 wiping writes count black; a white marker counts white too.
    auto value_at = [&](uint16_t y) {
      std::string last;
      for (const Watch::Text& t : rig.watch.texts)
        if (t.x == 1 && t.y == y && t.colour == 76) last = t.message;
      return last;
    };
    EXPECT_EQ(value_at(80), "  22c") << c.name;
    EXPECT_EQ(value_at(140), c.white_count) << c.name;
  }
}

}  // namespace
}  // namespace ccd::test
