// Picture placement: the page geometry, and where the four views put every
// pixel of the picture on both screens, what they hand to the pixel writer,
// the brightness factor, the view labels, and page changes that keep the
// orientation.
#include "program/views/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/bios_output/font.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

constexpr int kPictureRows = 576;
constexpr int kPictureColumns = 611;
constexpr uint8_t kLeftover = 77;  // on the screen before a view clears it

enum class Page { top, bottom, wide };
enum class View { normal, turn90, turn180, turn270 };

const char* page_name(Page page) {
  switch (page) {
    case Page::top:
      return "Top";
    case Page::bottom:
      return "Bottom";
    case Page::wide:
      return "Wide";
  }
  return "";
}

const char* view_name(View view) {
  switch (view) {
    case View::normal:
      return "Normal";
    case View::turn90:
      return "Turn90";
    case View::turn180:
      return "Turn180";
    case View::turn270:
      return "Turn270";
  }
  return "";
}

void draw(TestProgram& prog, View view) {
  switch (view) {
    case View::normal:
      return normdisp(prog.st, prog.sys);
    case View::turn90:
      return clock90(prog.st, prog.sys);
    case View::turn180:
      return clock180(prog.st, prog.sys);
    case View::turn270:
      return clock270(prog.st, prog.sys);
  }
}

void fill_screen(VideoAdapter& video, uint8_t colour) {
  for (uint16_t y = 0; y < video.height(); ++y)
    for (uint16_t x = 0; x < video.width(); ++x)
      video.write_pixel(x, y, colour);
}

template <typename ValueOf>
void fill_picture(State& st, ValueOf value_of) {
  for (int r = 0; r < kPictureRows; ++r)
    for (int c = 0; c < kPictureColumns; ++c)
      st.at(r).pixels[c] = static_cast<uint8_t>(value_of(r, c));
}

// A program on the screen and page asked for, the panel off so that only
// the picture and the view label reach the screen.
struct ViewProgram {
  TestProgram prog;
  State& st = prog.st;
  VideoAdapter& video = prog.machine.video;

  explicit ViewProgram(Page page) {
    prog.prepare_screen(page == Page::wide);
    if (page == Page::bottom) setbotpage(st);
    st.msgflag = 1;
  }
};

// ---------------------------------------------------------------------------
// Geometry as the three routines set it.

struct Bounds {
  int16_t ps, pf, qs, qf;
  bool operator==(const Bounds&) const = default;
};

struct Geometry {
  int16_t x1, x2, x3, x4;
  Bounds pass[8];
};

Geometry geometry_of(Page page) {
  switch (page) {
    case Page::top:
      return {65,
              66,
              60,
              60,
              {{0, 239, 0, 611},
               {289, 527, 0, 611},
               {277, -1, 0, 480},
               {565, 288, 0, 480},
               {239, -1, 610, -1},
               {527, 288, 610, -1},
               {0, 278, 479, -1},
               {289, 566, 479, -1}}};
    case Page::bottom:
      return {65,
              66,
              60,
              60,
              {{49, 278, 0, 611},
               {338, 566, 0, 611},
               {277, -1, 131, 611},
               {565, 288, 131, 611},
               {277, 38, 610, -1},
               {565, 326, 610, -1},
               {0, 278, 610, 130},
               {289, 566, 610, 130}}};
    case Page::wide:
      return {120,
              121,
              90,
              115,
              {{0, 278, 0, 611},
               {289, 566, 0, 611},
               {277, -1, 0, 611},
               {565, 288, 0, 611},
               {277, -1, 610, -1},
               {565, 288, 610, -1},
               {0, 278, 610, -1},
               {289, 566, 610, -1}}};
  }
  return {};
}

std::vector<Bounds> bounds_in(const State& st) {
  std::vector<Bounds> bounds;
  for (const PassBounds& pass : st.pass)
    bounds.push_back({pass.ps, pass.pf, pass.qs, pass.qf});
  return bounds;
}

TEST(PageGeometry, RoutinesLoadTheirBounds) {
  for (const Page page : {Page::top, Page::bottom, Page::wide}) {
    SCOPED_TRACE(page_name(page));
    State st;
    st.x1 = st.x2 = st.x3 = st.x4 = 7;
    if (page == Page::top) settoppage(st);
    if (page == Page::wide) set800page(st);
    if (page == Page::bottom) setbotpage(st);
    const Geometry want = geometry_of(page);
    // The bottom page leaves the columns as they were.
    const int16_t kept = 7;
    const bool columns = page != Page::bottom;
    EXPECT_EQ(st.x1, columns ? want.x1 : kept);
    EXPECT_EQ(st.x2, columns ? want.x2 : kept);
    EXPECT_EQ(st.x3, columns ? want.x3 : kept);
    EXPECT_EQ(st.x4, columns ? want.x4 : kept);
    EXPECT_EQ(bounds_in(st), std::vector<Bounds>(want.pass, want.pass + 8));
  }
}

// ---------------------------------------------------------------------------
// Where every pixel lands.

constexpr int kNothing = -1;
constexpr int kMixed = -2;  // drawn in some of the coded drawings only

int cell_of(int r, int c) { return r * 1024 + c; }
int row_of(int cell) { return cell / 1024; }
int column_of(int cell) { return cell % 1024; }

// The rows or columns a bound pair walks: from start toward finish, finish
// not included, in whichever direction it points.
std::vector<int> walk(int start, int finish) {
  std::vector<int> out;
  if (start < finish)
    for (int v = start; v < finish; ++v) out.push_back(v);
  else
    for (int v = start; v > finish; --v) out.push_back(v);
  return out;
}

// The picture cell every screen pixel should show, by the placement rules.
std::vector<int> expected_screen(Page page, View view, int width, int height) {
  const Geometry g = geometry_of(page);
  std::vector<int> screen(static_cast<size_t>(width) * height, kNothing);
  const int first = 2 * static_cast<int>(view);
  for (int field = 0; field < 2; ++field) {
    const Bounds& b = g.pass[first + field];
    for (int r : walk(b.ps, b.pf)) {
      for (int c : walk(b.qs, b.qf)) {
        int x = 0, y = 0;
        switch (view) {
          case View::normal:
            x = g.x1 + c - b.qs;
            y = field + 2 * (r - b.ps);
            break;
          case View::turn90:
            x = (field == 0 ? g.x1 : g.x2) + 2 * (b.ps - r);
            y = c - b.qs;
            break;
          case View::turn180:
            x = g.x3 + b.qs - c;
            y = field + 2 * (b.ps - r);
            break;
          case View::turn270:
            x = (field == 0 ? g.x1 : g.x2) + 2 * (r - b.ps);
            y = b.qs - c;
            break;
        }
        if (page != Page::wide && x > 639) continue;
        if (x >= width || y >= height) continue;
        screen[static_cast<size_t>(y) * width + x] = cell_of(r, c);
      }
    }
  }
  return screen;
}

// Draws the view four times, each time with the picture holding one part
// of every pixel's row or column number (5 bits, plus 1 so that 0 means
// "not drawn"), and reads back which picture cell each screen pixel shows.
std::vector<int> drawn_screen(ViewProgram& vp, View view) {
  const auto size = vp.video.pixels().size();
  std::vector<int> row(size, 0), column(size, 0), drawn(size, 0);
  for (int part = 0; part < 4; ++part) {
    fill_picture(vp.st, [part](int r, int c) {
      const int v = part < 2 ? r : c;
      return 1 + (part % 2 == 0 ? v & 31 : v >> 5);
    });
    fill_screen(vp.video, kLeftover);
    draw(vp.prog, view);
    const std::vector<uint8_t>& px = vp.video.pixels();
    for (size_t i = 0; i < size; ++i) {
      if (px[i] == 0) continue;
      const int v = px[i] - 1;
      std::vector<int>& target = part < 2 ? row : column;
      target[i] += part % 2 == 0 ? v : 32 * v;
      drawn[i] += 1;
    }
  }
  std::vector<int> screen(size, kNothing);
  for (size_t i = 0; i < size; ++i) {
    if (drawn[i] == 4) screen[i] = cell_of(row[i], column[i]);
    if (drawn[i] > 0 && drawn[i] < 4) screen[i] = kMixed;
  }
  return screen;
}

// The view label's two lines of seven cells.
bool in_label(int x, int y) {
  return x >= 1 && x < 57 && ((y >= 250 && y < 258) || (y >= 265 && y < 273));
}

struct Range {
  int lo = 1 << 30, hi = -1;
  void add(int v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Range& r) {
  return os << r.lo << ".." << r.hi;
}

// One picture pixel and the screen pixel that shows it.
struct Landing {
  int x, y;
  int row, column;  // row kNothing: the screen pixel stays black
};

// The rows, columns, screen area and pixel count of one view, each range
// regardless of drawing order; columns and lines as far as they reach the
// screen.
struct ViewCase {
  Page page;
  View view;
  Range first_rows, second_rows, columns, screen_x, screen_y;
  int columns_handed;
  int handed;
  std::vector<Landing> landings;
};

const ViewCase kViewCases[] = {
    {Page::top,
     View::normal,
     {0, 238},
     {289, 526},
     {0, 574},
     {65, 639},
     {0, 476},
     611,
     291'447,
     {{65, 0, 0, 0},
      {65, 1, 289, 0},
      {65, 2, 1, 0},
      {65, 476, 238, 0},
      {639, 0, 0, 574},
      {65, 477, kNothing, 0},
      {639, 479, kNothing, 0}}},
    {Page::top,
     View::turn90,
     {0, 277},
     {289, 565},
     {0, 479},
     {65, 619},
     {0, 479},
     480,
     266'400,
     {{619, 0, 0, 0},
      {618, 0, 289, 0},
      {65, 0, 277, 0},
      {66, 0, 565, 0},
      {619, 479, 0, 479}}},
    {Page::top,
     View::turn180,
     {0, 239},
     {289, 527},
     {31, 610},
     {60, 639},
     {0, 478},
     611,
     292'669,
     {{60, 478, 0, 610},
      {639, 478, 0, 31},
      {60, 477, 289, 610},
      {60, 0, 239, 610},
      {60, 1, 527, 610},
      {60, 479, kNothing, 0}}},
    {Page::top,
     View::turn270,
     {0, 277},
     {289, 565},
     {0, 479},
     {65, 619},
     {0, 479},
     480,
     266'400,
     {{65, 0, 0, 479},
      {66, 0, 289, 479},
      {65, 479, 0, 0},
      {66, 479, 289, 0},
      {619, 0, 277, 479}}},
    {Page::bottom,
     View::normal,
     {49, 277},
     {338, 565},
     {0, 574},
     {65, 639},
     {0, 456},
     611,
     279'227,
     {{65, 0, 49, 0},
      {65, 1, 338, 0},
      {65, 456, 277, 0},
      {65, 455, 565, 0},
      {65, 457, kNothing, 0},
      {639, 479, kNothing, 0}}},
    {Page::bottom,
     View::turn90,
     {0, 277},
     {289, 565},
     {131, 610},
     {65, 619},
     {0, 479},
     480,
     266'400,
     {{619, 0, 0, 131}, {618, 0, 289, 131}, {65, 479, 277, 610}}},
    {Page::bottom,
     View::turn180,
     {39, 277},
     {327, 565},
     {31, 610},
     {60, 639},
     {0, 477},
     611,
     292'058,
     {{60, 0, 277, 610},
      {60, 1, 565, 610},
      {60, 476, 39, 610},
      {639, 477, 327, 31},
      {60, 478, kNothing, 0}}},
    {Page::bottom,
     View::turn270,
     {0, 277},
     {289, 565},
     {131, 610},
     {65, 619},
     {0, 479},
     480,
     266'400,
     {{65, 0, 0, 610}, {66, 0, 289, 610}, {65, 479, 0, 131}}},
    {Page::wide,
     View::normal,
     {0, 277},
     {289, 565},
     {0, 610},
     {120, 730},
     {0, 554},
     611,
     339'105,
     {{120, 0, 0, 0},
      {730, 554, 277, 610},
      {730, 553, 565, 610},
      {120, 555, kNothing, 0}}},
    {Page::wide,
     View::turn90,
     {0, 277},
     {289, 565},
     {0, 599},
     {120, 674},
     {0, 599},
     611,
     339'105,
     {{674, 0, 0, 0},
      {673, 0, 289, 0},
      {120, 0, 277, 0},
      {121, 0, 565, 0},
      {674, 599, 0, 599}}},
    {Page::wide,
     View::turn180,
     {0, 277},
     {289, 565},
     {0, 610},
     {90, 700},
     {0, 554},
     611,
     339'105,
     {{90, 554, 0, 610}, {700, 554, 0, 0}, {700, 0, 277, 0}, {700, 1, 565, 0}}},
    {Page::wide,
     View::turn270,
     {0, 277},
     {289, 565},
     {11, 610},
     {120, 674},
     {0, 599},
     611,
     339'105,
     {{120, 0, 0, 610},
      {121, 0, 289, 610},
      {674, 599, 277, 11},
      {120, 599, 0, 11}}},
};

void PrintTo(const ViewCase& vc, std::ostream* os) {
  *os << page_name(vc.page) << " page, " << view_name(vc.view);
}

class ViewPlacement : public testing::TestWithParam<ViewCase> {};

TEST_P(ViewPlacement, EveryPixelLandsByTheRules) {
  const ViewCase& vc = GetParam();
  ViewProgram vp(vc.page);
  const int width = vp.video.width();
  const std::vector<int> got = drawn_screen(vp, vc.view);
  const std::vector<int> want =
      expected_screen(vc.page, vc.view, width, vp.video.height());

  for (const Landing& l : vc.landings) {
    const int cell = got[static_cast<size_t>(l.y) * width + l.x];
    if (l.row == kNothing)
      EXPECT_EQ(cell, kNothing) << "at " << l.x << "," << l.y;
    else
      EXPECT_EQ(cell, cell_of(l.row, l.column))
          << "at " << l.x << "," << l.y << " want row " << l.row << " column "
          << l.column << ", got row " << row_of(cell) << " column "
          << column_of(cell);
  }

  Range first_rows, second_rows, columns, screen_x, screen_y;
  std::vector<bool> seen(1024 * kPictureRows, false);
  int wrong = 0, repeated = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    const int x = static_cast<int>(i) % width;
    const int y = static_cast<int>(i) / width;
    if (in_label(x, y)) continue;
    if (got[i] != want[i] && wrong++ < 5)
      ADD_FAILURE() << "screen " << x << "," << y << " shows " << got[i]
                    << " (row " << row_of(got[i]) << " column "
                    << column_of(got[i]) << "), want " << want[i];
    if (got[i] < 0) continue;
    const int r = row_of(got[i]);
    (r < 288 ? first_rows : second_rows).add(r);
    columns.add(column_of(got[i]));
    screen_x.add(x);
    screen_y.add(y);
    repeated += seen[got[i]] ? 1 : 0;
    seen[got[i]] = true;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(repeated, 0);
  EXPECT_EQ(first_rows, vc.first_rows);
  EXPECT_EQ(second_rows, vc.second_rows);
  EXPECT_EQ(columns, vc.columns);
  EXPECT_EQ(screen_x, vc.screen_x);
  EXPECT_EQ(screen_y, vc.screen_y);
}

// The panel that closes the view shows what the view handed to the pixel
// writer. With the first field black and the second white, the black count
// is the first field's pixels and the white count the second's, columns
// beyond the screen included; with factor 0 everything counts black.
TEST_P(ViewPlacement, PanelCountsEveryPixelHanded) {
  const ViewCase& vc = GetParam();
  for (const uint16_t factor : {100, 0}) {
    SCOPED_TRACE(testing::Message() << "factor " << factor);
    ViewProgram vp(vc.page);
    vp.st.msgflag = 0;
    vp.st.factor = factor;
    vp.st.size = 0x100000;
    vp.st.blackcount = 0;
    vp.st.whitecount = 0;
    // The rows no view shows hold black and white too: drawn, they count.
    fill_picture(vp.st, [](int r, int) { return r < 288 ? 0 : 63; });
    draw(vp.prog, vc.view);
    const auto value = [&](int y) {
      const std::string text = read_text(vp.video, 1, y, 5, 76);
      return std::stoul(text, nullptr, 16);
    };
    const auto first = static_cast<unsigned long>(
        (vc.first_rows.hi - vc.first_rows.lo + 1) * vc.columns_handed);
    const auto second = static_cast<unsigned long>(
        (vc.second_rows.hi - vc.second_rows.lo + 1) * vc.columns_handed);
    const unsigned long handed = static_cast<unsigned long>(vc.handed);
    const unsigned long black = value(80), white = value(140);
    EXPECT_EQ(black + white, handed);
    EXPECT_EQ(value(110), 0x100000 - handed);
    if (factor == 0) {
      EXPECT_EQ(black, handed);
      EXPECT_EQ(white, 0u);
    } else {
      EXPECT_EQ(black, first);
      EXPECT_EQ(white, second);
    }
  }
}

TEST_P(ViewPlacement, HiddenRowsNeverShown) {
  const ViewCase& vc = GetParam();
  ViewProgram vp(vc.page);
  constexpr int kHidden = 55;
  fill_picture(vp.st, [](int r, int) {
    const bool hidden = (r >= 278 && r <= 288) || r >= 566;
    return hidden ? kHidden : 20;
  });
  draw(vp.prog, vc.view);
  const std::vector<uint8_t>& px = vp.video.pixels();
  EXPECT_EQ(std::count(px.begin(), px.end(), kHidden), 0);
  EXPECT_GT(std::count(px.begin(), px.end(), 20), 0);
}

std::string case_name(const testing::TestParamInfo<ViewCase>& info) {
  return std::string(page_name(info.param.page)) + view_name(info.param.view);
}

INSTANTIATE_TEST_SUITE_P(AllPages, ViewPlacement, testing::ValuesIn(kViewCases),
                         case_name);

// ---------------------------------------------------------------------------
// The brightness factor.

struct FactorCase {
  uint16_t factor;
  uint8_t stored;
  uint8_t drawn;
};

// The quotient drops its remainder; a result of 63 or more shows white,
// even where 8- or 16-bit arithmetic would have wrapped it round to dark.
TEST(ViewBrightness, FactorScalesStoredValues) {
  const FactorCase cases[] = {
      {100, 37, 37}, {0, 63, 0},    {150, 40, 60},  {150, 50, 63},
      {90, 63, 56},  {10, 63, 6},   {10, 9, 0},     {200, 20, 40},
      {407, 63, 63}, {410, 63, 63}, {1041, 63, 63}, {65526, 10, 63},
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "factor " << c.factor << " stored " << int{c.stored});
    ViewProgram vp(Page::top);
    vp.st.factor = c.factor;
    fill_picture(vp.st, [&](int, int) { return c.stored; });
    normdisp(vp.st, vp.prog.sys);
    EXPECT_EQ(vp.video.pixel(65, 0), c.drawn);
    EXPECT_EQ(vp.video.pixel(639, 476), c.drawn);
    EXPECT_EQ(vp.st.at(5).pixels[5], c.stored);  // the view changes nothing
  }
}

// ---------------------------------------------------------------------------
// The frame around the passes.

struct FrameCase {
  View view;
  int16_t number;
  const char* label;
  uint8_t colour;
  uint16_t viewflag_after;
};

// Only the normal view gives up the start-up request for it.
const FrameCase kFrames[] = {
    {View::normal, 0, "NORMAL ", 70, 0},
    {View::turn90, 90, " 90 Deg", 71, 1},
    {View::turn180, 180, "180 Deg", 72, 1},
    {View::turn270, 270, "270 Deg", 73, 1},
};

TEST(ViewFrame, LabelNumberAndFlags) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(view_name(c.view));
    ViewProgram vp(Page::top);
    vp.st.editflag = 0;
    vp.st.viewflag = 1;
    vp.st.displaynumber = 45;
    draw(vp.prog, c.view);
    EXPECT_EQ(read_text(vp.video, 1, 250, 7, c.colour), "DISPLAY");
    EXPECT_EQ(read_text(vp.video, 1, 265, 7, c.colour), c.label);
    EXPECT_EQ(vp.st.displaynumber, c.number);
    EXPECT_EQ(vp.st.editflag, 1);
    EXPECT_EQ(vp.st.viewflag, c.viewflag_after);
    // No brightness notice unless a brightness redraw is under way.
    EXPECT_EQ(read_text(vp.video, 1, 280, 6, 67), "      ");
  }
}

TEST(ViewFrame, BrightnessRedrawShowsNotice) {
  for (const View view :
       {View::normal, View::turn90, View::turn180, View::turn270}) {
    SCOPED_TRACE(view_name(view));
    ViewProgram vp(Page::top);
    vp.st.factflag = 1;
    draw(vp.prog, view);
    EXPECT_EQ(read_text(vp.video, 1, 280, 6, 67), "BRIGHT");
    EXPECT_EQ(read_text(vp.video, 1, 295, 6, 67), "ADJUST");
  }
}

TEST(ViewFrame, DisplaypicRedrawsTheLastOrientation) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(view_name(c.view));
    ViewProgram vp(Page::top);
    vp.st.displaynumber = c.number;
    fill_screen(vp.video, kLeftover);
    displaypic(vp.st, vp.prog.sys);
    EXPECT_EQ(read_text(vp.video, 1, 265, 7, c.colour), c.label);
    EXPECT_EQ(vp.st.displaynumber, c.number);
  }
}

TEST(ViewFrame, DisplaypicIgnoresOtherNumbers) {
  for (const int16_t number : {45, -90, 360, 1}) {
    ViewProgram vp(Page::top);
    vp.st.displaynumber = number;
    vp.st.blackcount = 3;
    fill_screen(vp.video, kLeftover);
    displaypic(vp.st, vp.prog.sys);
    const std::vector<uint8_t>& px = vp.video.pixels();
    EXPECT_EQ(std::count(px.begin(), px.end(), kLeftover),
              static_cast<long>(px.size()))
        << number;
    EXPECT_EQ(vp.st.blackcount, 3u);
    EXPECT_EQ(vp.st.displaynumber, number);
  }
}

// Home and End change the page and keep the orientation: the 90-degree
// view shows columns 0 to 479 on the top page and 131 to 610 on the bottom
// page, a picture column per screen line.
TEST(ViewPages, PageChangeRedrawsTurnedView) {
  ViewProgram vp(Page::top);
  fill_picture(vp.st, [](int, int c) {
    switch (c) {
      case 0:
        return 1;
      case 131:
        return 2;
      case 479:
        return 3;
      case 610:
        return 4;
      default:
        return 20;
    }
  });
  const auto line_is = [&](int y, uint8_t v) {
    int n = 0;
    for (int x = 65; x <= 619; ++x) n += vp.video.pixel(x, y) == v;
    return n == 619 - 65 + 1;
  };
  clock90(vp.st, vp.prog.sys);
  EXPECT_TRUE(line_is(0, 1));
  EXPECT_TRUE(line_is(479, 3));

  setbotpage(vp.st);
  displaypic(vp.st, vp.prog.sys);
  EXPECT_EQ(vp.st.displaynumber, 90);
  EXPECT_TRUE(line_is(0, 2));
  EXPECT_TRUE(line_is(479, 4));
  EXPECT_EQ(read_text(vp.video, 1, 265, 7, 71), " 90 Deg");

  settoppage(vp.st);
  displaypic(vp.st, vp.prog.sys);
  EXPECT_TRUE(line_is(0, 1));
  EXPECT_TRUE(line_is(479, 3));
  EXPECT_EQ(read_text(vp.video, 1, 265, 7, 71), " 90 Deg");
}

}  // namespace
}  // namespace ccd::test
