// The window's key table and the placement of the picture, checked
// without a display.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/displays/window/sdl_keymap.h"
#include "host/displays/window/window_display.h"
#include "pc/keyboard/scan_codes.h"

namespace ccd {
namespace {

// Checks how SDL key events become PC keys, which ones the window keeps for itself, and where the
// picture is placed. The key tests are tables: a row holds one key press and the PcKey it should
// give, expect_keys runs it through translate_key, and describe turns both sides into text. Keys
// that translate to nothing are listed too, since a wrong key would reach the program. The layout
// tests give fit_frame and initial_scale plain sizes, so no window is opened.
constexpr uint16_t kNone = KMOD_NONE;
// Shift, Ctrl and Alt here are the left-hand bits; the right Alt is spelled out as KMOD_RALT where
// it matters. As constants they can be joined with | inside a braced KeyCase, where an int that is
// not constant would not narrow to uint16_t.
constexpr uint16_t kShift = KMOD_LSHIFT;
constexpr uint16_t kCtrl = KMOD_LCTRL;
constexpr uint16_t kAlt = KMOD_LALT;
constexpr uint16_t kNum = KMOD_NUM;
constexpr uint16_t kCaps = KMOD_CAPS;

std::optional<PcKey> ordinary(uint8_t code) { return PcKey{code, 0}; }
// An extended key has code 0 and is told apart by its scan code; an ordinary key has it the other
// way round.
std::optional<PcKey> extended(uint8_t scan) { return PcKey{0, scan}; }
const std::optional<PcKey> kNothing;

// Keeps no key distinct from a key of two zeros, and makes failures readable: extended(0x5F)
// becomes {00h, 5Fh}.
std::string describe(const std::optional<PcKey>& key) {
  if (!key) return "nothing";
  char text[32];
  std::snprintf(text, sizeof text, "{%02Xh, %02Xh}", key->code, key->scan);
  return text;
}

// Rows are filled by position, so the order of the fields matters. Keycode and scan code are
// separate to let a row describe a letter on an unusual key.
struct KeyCase {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  uint16_t mod;
  std::optional<PcKey> expected;
};

void expect_keys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's label
    // says which one failed.
    EXPECT_EQ(describe(translate_key(c.sym, c.scancode, c.mod)),
              describe(c.expected))
        << c.what;
  }
}

// Each modifier moves the function keys to a range of their own: Ctrl starts at 5Eh, so F2 gives
// 5Fh, and Alt at 68h, so F10 gives 68h + 9 = 71h. NumLock must change nothing.
TEST(WindowKeymap, FunctionKeysGiveTheirScanCodes) {
  expect_keys({
      {"F1", SDLK_F1, SDL_SCANCODE_F1, kNone, extended(scan::kF1)},
      {"F2", SDLK_F2, SDL_SCANCODE_F2, kNone, extended(scan::kF2)},
      {"F5", SDLK_F5, SDL_SCANCODE_F5, kNone, extended(scan::kF5)},
      {"F6", SDLK_F6, SDL_SCANCODE_F6, kNone, extended(scan::kF6)},
      {"F8", SDLK_F8, SDL_SCANCODE_F8, kNone, extended(scan::kF8)},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, kNone, extended(scan::kF10)},
      {"F6 with NumLock", SDLK_F6, SDL_SCANCODE_F6, kNum, extended(scan::kF6)},
      {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, kShift, extended(scan::kShiftF1)},
      {"Ctrl+F2", SDLK_F2, SDL_SCANCODE_F2, kCtrl, extended(0x5F)},
      {"Alt+F10", SDLK_F10, SDL_SCANCODE_F10, kAlt, extended(0x71)},
      {"F11", SDLK_F11, SDL_SCANCODE_F11, kNone, kNothing},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, kNone, kNothing},
  });
}

TEST(WindowKeymap, CursorBlockGivesExtendedKeys) {
  expect_keys({
      {"Up", SDLK_UP, SDL_SCANCODE_UP, kNone, extended(scan::kUp)},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, kNone, extended(scan::kDown)},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kNone, extended(scan::kLeft)},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kNone, extended(scan::kRight)},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, kNone, extended(scan::kHome)},
      {"End", SDLK_END, SDL_SCANCODE_END, kNone, extended(scan::kEnd)},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, kNone, extended(scan::kPgUp)},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, kNone,
       extended(scan::kPgDn)},
      {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, kNone, extended(scan::kIns)},
      {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, kNone, extended(scan::kDel)},
      {"Right with NumLock", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kNum,
       extended(scan::kRight)},
      {"Shift+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kShift,
       extended(scan::kLeft)},
      // With Ctrl the PC gives other keys, which must not act as arrows.
      {"Ctrl+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kCtrl,
       extended(scan::kCtrlRight)},
      {"Ctrl+Home", SDLK_HOME, SDL_SCANCODE_HOME, kCtrl,
       extended(scan::kCtrlHome)},
      {"Ctrl+Up", SDLK_UP, SDL_SCANCODE_UP, kCtrl, kNothing},
      {"Alt+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, kAlt, kNothing},
  });
}

// The keypad gives digits when exactly one of NumLock and Shift is on: Shift alone makes KP6 a
// '6', while both together bring KP8 back to Up. Without digits KP5 has no meaning and gives
// nothing. Minus does not depend on NumLock.
TEST(WindowKeymap, KeypadFollowsNumLockAndShift) {
  expect_keys({
      {"KP8", SDLK_KP_8, SDL_SCANCODE_KP_8, kNone, extended(scan::kUp)},
      {"KP2", SDLK_KP_2, SDL_SCANCODE_KP_2, kNone, extended(scan::kDown)},
      {"KP4", SDLK_KP_4, SDL_SCANCODE_KP_4, kNone, extended(scan::kLeft)},
      {"KP6", SDLK_KP_6, SDL_SCANCODE_KP_6, kNone, extended(scan::kRight)},
      {"KP7", SDLK_KP_7, SDL_SCANCODE_KP_7, kNone, extended(scan::kHome)},
      {"KP1", SDLK_KP_1, SDL_SCANCODE_KP_1, kNone, extended(scan::kEnd)},
      {"KP9", SDLK_KP_9, SDL_SCANCODE_KP_9, kNone, extended(scan::kPgUp)},
      {"KP3", SDLK_KP_3, SDL_SCANCODE_KP_3, kNone, extended(scan::kPgDn)},
      {"KP0", SDLK_KP_0, SDL_SCANCODE_KP_0, kNone, extended(scan::kIns)},
      {"KP.", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNone,
       extended(scan::kDel)},
      {"KP5", SDLK_KP_5, SDL_SCANCODE_KP_5, kNone, kNothing},
      {"KP8 NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, kNum, ordinary('8')},
      {"KP5 NumLock", SDLK_KP_5, SDL_SCANCODE_KP_5, kNum, ordinary('5')},
      {"KP. NumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum,
       ordinary('.')},
      {"Shift+KP8 NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, kNum | kShift,
       extended(scan::kUp)},
      {"Shift+KP6", SDLK_KP_6, SDL_SCANCODE_KP_6, kShift, ordinary('6')},
      {"KP minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kNone, ordinary('-')},
      {"KP minus NumLock", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kNum,
       ordinary('-')},
      {"KP plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kNone, ordinary('+')},
      {"KP Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNone, ordinary(0x0D)},
  });
}

// CapsLock and Shift cancel out, so both together give 'a'. Ctrl gives the letter's place in the
// alphabet, z being 26 or 1Ah. With Alt the case is dropped and an extended key results.
TEST(WindowKeymap, LettersAndAltCombinations) {
  expect_keys({
      {"a", SDLK_a, SDL_SCANCODE_A, kNone, ordinary('a')},
      {"Shift+a", SDLK_a, SDL_SCANCODE_A, kShift, ordinary('A')},
      {"CapsLock a", SDLK_a, SDL_SCANCODE_A, kCaps, ordinary('A')},
      {"CapsLock Shift+a", SDLK_a, SDL_SCANCODE_A, kCaps | kShift,
       ordinary('a')},
      {"Ctrl+a", SDLK_a, SDL_SCANCODE_A, kCtrl, ordinary(0x01)},
      {"Ctrl+c", SDLK_c, SDL_SCANCODE_C, kCtrl, ordinary(0x03)},
      {"Ctrl+z", SDLK_z, SDL_SCANCODE_Z, kCtrl, ordinary(0x1A)},
      {"Alt+x", SDLK_x, SDL_SCANCODE_X, kAlt, extended(scan::kAltX)},
      {"Right Alt+x", SDLK_x, SDL_SCANCODE_X, KMOD_RALT, extended(scan::kAltX)},
      {"Alt+Shift+x", SDLK_x, SDL_SCANCODE_X, kAlt | kShift,
       extended(scan::kAltX)},
      {"Alt+a", SDLK_a, SDL_SCANCODE_A, kAlt, extended(scan::kAltA)},
      {"Alt+q", SDLK_q, SDL_SCANCODE_Q, kAlt, extended(scan::kAltQ)},
      {"Alt+m", SDLK_m, SDL_SCANCODE_M, kAlt, extended(0x32)},
      // On a layout with y and z swapped the letter counts, not the key.
      {"Alt+x on another key", SDLK_x, SDL_SCANCODE_Z, kAlt,
       extended(scan::kAltX)},
  });
}

// Ctrl+minus is 1Fh, the low five bits of '_' (5Fh). Tab is ordinary alone but extended with
// Shift, as are digits with Alt, so a program must look at both fields.
TEST(WindowKeymap, MinusDigitsPunctuationAndEditingKeys) {
  expect_keys({
      {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, kNone, ordinary(0x2D)},
      {"minus NumLock", SDLK_MINUS, SDL_SCANCODE_MINUS, kNum, ordinary(0x2D)},
      {"Shift+minus", SDLK_MINUS, SDL_SCANCODE_MINUS, kShift, ordinary('_')},
      {"Ctrl+minus", SDLK_MINUS, SDL_SCANCODE_MINUS, kCtrl, ordinary(0x1F)},
      {"Alt+minus", SDLK_MINUS, SDL_SCANCODE_MINUS, kAlt,
       extended(scan::kAltMinus)},
      {"1", SDLK_1, SDL_SCANCODE_1, kNone, ordinary('1')},
      {"Shift+1", SDLK_1, SDL_SCANCODE_1, kShift, ordinary('!')},
      {"Alt+1", SDLK_1, SDL_SCANCODE_1, kAlt, extended(scan::kAlt1)},
      {"Alt+0", SDLK_0, SDL_SCANCODE_0, kAlt, extended(scan::kAlt0)},
      {"Shift+slash", SDLK_SLASH, SDL_SCANCODE_SLASH, kShift, ordinary('?')},
      {"Shift+quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, kShift,
       ordinary('"')},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kNone, ordinary(0x0D)},
      {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kCtrl, ordinary(0x0A)},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kNone, ordinary(0x1B)},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, kNone,
       ordinary(0x08)},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, kNone, ordinary(0x09)},
      {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, kShift,
       extended(scan::kShiftTab)},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, kNone, ordinary(0x20)},
  });
}

// Alt+Enter and F12 belong to window_command and must not also reach the program. The last row has
// the scan code of A but a keycode outside ASCII: the physical key must not stand in for the
// letter.
TEST(WindowKeymap, WindowCommandsAndBareModifiersReachNoProgram) {
  expect_keys({
      {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kAlt, kNothing},
      {"Alt+KP Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kAlt, kNothing},
      {"Shift+F12", SDLK_F12, SDL_SCANCODE_F12, kShift, kNothing},
      {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, kShift, kNothing},
      {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, kAlt, kNothing},
      {"NumLock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, kNone,
       kNothing},
      {"a letter of another alphabet", 0x3B1, SDL_SCANCODE_A, kNone, kNothing},
  });
}

TEST(WindowKeymap, CommandsOfTheWindowItself) {
  EXPECT_EQ(window_command(SDL_SCANCODE_F12, kNone), WindowCommand::screenshot);
  // Further modifiers do not stop the screenshot, whereas Enter needs an Alt, left or right, to
  // switch the full screen.
  EXPECT_EQ(window_command(SDL_SCANCODE_F12, kShift | kNum),
            WindowCommand::screenshot);
  EXPECT_EQ(window_command(SDL_SCANCODE_RETURN, kAlt),
            WindowCommand::toggle_fullscreen);
  EXPECT_EQ(window_command(SDL_SCANCODE_KP_ENTER, KMOD_RALT),
            WindowCommand::toggle_fullscreen);
  EXPECT_EQ(window_command(SDL_SCANCODE_RETURN, kNone), WindowCommand::none);
  EXPECT_EQ(window_command(SDL_SCANCODE_F11, kNone), WindowCommand::none);
  EXPECT_EQ(window_command(SDL_SCANCODE_X, kAlt), WindowCommand::none);
}

TEST(WindowLayout, FrameScaledByWholeNumbersAndCentred) {
  EXPECT_EQ(fit_frame(640, 480, 640, 480), (ScreenRect{0, 0, 640, 480}));
  EXPECT_EQ(fit_frame(640, 480, 1280, 960), (ScreenRect{0, 0, 1280, 960}));
  // The smaller quotient counts: 1300 / 640 and 1000 / 480 both give 2, and half of the 20 and 40
  // pixels left over makes the corner 10, 20.
  EXPECT_EQ(fit_frame(640, 480, 1300, 1000), (ScreenRect{10, 20, 1280, 960}));
  // The full screen of 1920 x 1080: twice for 640 x 480, once for 800 x 600.
  EXPECT_EQ(fit_frame(640, 480, 1920, 1080), (ScreenRect{320, 60, 1280, 960}));
  EXPECT_EQ(fit_frame(800, 600, 1920, 1080), (ScreenRect{560, 240, 800, 600}));
}

// When not even one whole scale fits, the tighter side sets the size: a height of 300 makes the
// width 640 * 300 / 480 = 400, centred in 700 at 150. An empty frame or window gives an empty
// rectangle.
TEST(WindowLayout, FrameScaledDownKeepsItsShape) {
  EXPECT_EQ(fit_frame(640, 480, 320, 400), (ScreenRect{0, 80, 320, 240}));
  EXPECT_EQ(fit_frame(640, 480, 700, 300), (ScreenRect{150, 0, 400, 300}));
  EXPECT_EQ(fit_frame(640, 480, 0, 0), ScreenRect{});
  EXPECT_EQ(fit_frame(0, 0, 640, 480), ScreenRect{});
}

TEST(WindowLayout, FirstWindowSizeFitsNineTenthsOfTheDesktop) {
  // Nine tenths of 1920 x 1080 is 1728 x 972: 1280 x 960 fits, three times the frame does not. For
  // 800 x 600 the doubled height of 1200 is already too much.
  EXPECT_EQ(initial_scale(640, 480, 1920, 1080), 2);
  EXPECT_EQ(initial_scale(800, 600, 1920, 1080), 1);
  EXPECT_EQ(initial_scale(640, 480, 3840, 2160), 4);
  EXPECT_EQ(initial_scale(640, 480, 1280, 1024),
            1);  // 1280 x 960 needs 1423 x 1067
  EXPECT_EQ(initial_scale(640, 480, 640, 480), 1);  // at least once
}

}  // namespace
}  // namespace ccd
