/*
 * Draws the status column beside the picture, the title and notice, and the brightness label.
 * displaymessage formats the texts from the state first, then rebuilds the eraser text, draws, and
 * sets the pixel counts back to zero for the next drawing. Every line is cleared through
 * erase_line before new text goes on it, so st.fiddle must hold its blocks by then.
 */
#include <cstring>
#include <string>

#include "pc/console/format.h"
#include "program/panel/panel.h"

namespace ccd {
namespace {

constexpr uint16_t kLabelColour = 79;
constexpr uint16_t kValueColour = 76;
constexpr uint16_t kEditColour = 65;
constexpr uint16_t kBrightColour = 67;
constexpr uint16_t kTitleColour = 68;
constexpr uint16_t kNoticeColour = 71;
constexpr char kSolidBlock = static_cast<char>(0xDB);
// The parts can come to 24 + 39 + 29 = 92 characters, so a long file name costs the title the end
// of its date and time.
constexpr size_t kLongestTitle = 79;

// A grey level in hexadecimal with at least two digits, as "0a Hex": a
// leading 0 below 16, else the digits as they come.
std::string hex_level(uint16_t value) { return format("%02x", value) + " Hex"; }

std::string panel_title(const State& st) {
  std::string title = "UoSat Oscar 22 CCD File ";
  title += st.filename.data();
  title += st.datetime.data();
  if (title.size() > kLongestTitle) title.resize(kLongestTitle);
  return title;
}

// The zero fill ends the text after the seven blocks, since erase_line passes it on as a
// zero-terminated string.
void rebuild_fiddle(State& st) {
  st.fiddle.fill('\0');
  for (int i = 0; i < 7; ++i) st.fiddle[i] = kSolidBlock;
}

struct PanelTexts {
  std::string title, factor, black, middle, white, mean, screen;
};

void draw_column(State& st, System& sys, const PanelTexts& t) {
  for (uint16_t y = 20; y <= 140; y = static_cast<uint16_t>(y + 15))
    erase_line(st, sys, y);
  if (st.editflag == 0) {
    erase_line(st, sys, 250);
    erase_line(st, sys, 265);
  }
  for (uint16_t y = 385; y <= 445; y = static_cast<uint16_t>(y + 15))
    erase_line(st, sys, y);
  const std::pair<uint16_t, const char*> labels[] = {
      {20, "PIXEL"},  {35, "Factor"},   {65, "Black"},  {95, " Mid "},
      {125, "White"}, {385, "PICTURE"}, {400, " Mean"}, {430, "Screen"}};
  for (const auto& [y, text] : labels) sys.out.text(kLabelColour, 1, y, text);
  if (st.editflag == 0) {
    sys.out.text(kEditColour, 1, 250, " EDIT");
    sys.out.text(kEditColour, 1, 265, " MODE");
  }
  sys.out.text(kValueColour, 9, 50, t.factor);
  sys.out.text(kValueColour, 1, 80, t.black);
  sys.out.text(kValueColour, 1, 110, t.middle);
  sys.out.text(kValueColour, 1, 140, t.white);
  sys.out.text(kValueColour, 1, 415, t.mean);
  sys.out.text(kValueColour, 1, 445, t.screen);
}

void draw_title_and_notice(State& st, System& sys, const PanelTexts& t) {
  const bool wide = st.g_mode == kMode800x600;
  // The box is black and goes first, or it would cover its own text.
  auto title = [&] {
    sys.out.title_box(static_cast<unsigned>(t.title.size()));
    sys.out.text(kTitleColour, wide ? 140 : 70, 12, t.title);
  };
  auto notice = [&] {
    sys.out.notice_box();
    sys.out.text(kNoticeColour, wide ? 283 : 203, wide ? 582 : 462,
                 sys.version.maker_notice);
  };
  // The output chooses the order, as the two programs differ in it.
  if (sys.out.notice_first()) {
    notice();
    title();
  } else {
    title();
    notice();
  }
}

}  // namespace

void erase_line(State& st, System& sys, uint16_t y) {
  sys.out.text(0, 1, y, st.fiddle.data());
}

void write_label(State& st, System& sys, uint16_t y, uint16_t colour,
                 std::string_view first, std::string_view second) {
  const auto next = static_cast<uint16_t>(y + 15);
  erase_line(st, sys, y);
  erase_line(st, sys, next);
  sys.out.text(colour, 1, y, first);
  sys.out.text(colour, 1, next, second);
}

void displaymessage(State& st, System& sys) {
  PanelTexts t;
  st.fiddle.fill('\0');
  t.title = panel_title(st);
  // Read as signed, so a factor that wrapped below zero shows as negative: 65526 prints as -10.
  t.factor = format("%3d", static_cast<int16_t>(st.factor));
  // Found by subtraction from the file length, not by counting.
  st.midcount = st.size - st.blackcount - st.whitecount;
  t.black = format("%5lx", static_cast<unsigned long>(st.blackcount));
  t.middle = format("%5lx", static_cast<unsigned long>(st.midcount));
  t.white = format("%5lx", static_cast<unsigned long>(st.whitecount));
  t.mean = hex_level(st.mean);
  t.screen = hex_level(st.expose);
  rebuild_fiddle(st);
  st.colour = 0;
  if (st.msgflag == 0) draw_column(st, sys, t);
  // Cleared even when the panel is not drawn, so counts from a drawing without a panel do not run
  // into the next one.
  st.blackcount = 0;
  st.midcount = 0;
  st.whitecount = 0;
  if (st.msgflag == 0 &&
      (st.g_mode == kMode640x480 || st.g_mode == kMode800x600))
    draw_title_and_notice(st, sys, t);
}

void factmsg_1(State& st, System& sys) {
  write_label(st, sys, 280, kBrightColour, "BRIGHT", "ADJUST");
}

// Ends the redraw state and clears both lines of factmsg_1's label, 280 and 280 + 15.
void factmsg_2(State& st, System& sys) {
  st.factflag = 0;
  erase_line(st, sys, 280);
  erase_line(st, sys, 295);
}

}  // namespace ccd
