/*
 * Turns one SDL key press into a window command or a PC key, with no state kept between calls. A
 * PcKey carries either a character code with scan 0, or code 0 with a scan code. translate_key
 * sorts the press by scan code first (function keys, cursor block, keypad) and hands what is left
 * to typed_key, which goes by keycode. In each group Alt is tested before Ctrl and Ctrl before
 * Shift, and nullopt means that the press gives the program nothing.
 */
#include "host/displays/window/sdl_keymap.h"

#include <string_view>

#include "pc/keyboard/scan_codes.h"
namespace ccd {

namespace {

constexpr PcKey character(uint8_t code) { return PcKey{code, 0}; }
constexpr PcKey extended(uint8_t code) { return PcKey{0, code}; }

// SDL's KMOD_ALT, KMOD_CTRL and KMOD_SHIFT each join the left and right key's bits, so one common
// bit is enough and either side counts.
bool held(uint16_t mod, int flags) { return (mod & flags) != 0; }

// A key of the cursor block: its scan code alone (Shift changes nothing)
// and with Ctrl, 0 where the PC's BIOS keyboard read gives no key.
struct CursorScans {
  uint8_t plain = 0;
  uint8_t ctrl = 0;
};

// Nullopt means that the key is not in this block, so translate_key goes on looking. A 0 in ctrl
// means that it is, but gives no key with Ctrl.
std::optional<CursorScans> cursor_block(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_HOME:
      return CursorScans{scan::kHome, scan::kCtrlHome};
    case SDL_SCANCODE_UP:
      return CursorScans{scan::kUp, 0};
    case SDL_SCANCODE_PAGEUP:
      return CursorScans{scan::kPgUp, scan::kCtrlPgUp};
    case SDL_SCANCODE_LEFT:
      return CursorScans{scan::kLeft, scan::kCtrlLeft};
    case SDL_SCANCODE_RIGHT:
      return CursorScans{scan::kRight, scan::kCtrlRight};
    case SDL_SCANCODE_END:
      return CursorScans{scan::kEnd, scan::kCtrlEnd};
    case SDL_SCANCODE_DOWN:
      return CursorScans{scan::kDown, 0};
    case SDL_SCANCODE_PAGEDOWN:
      return CursorScans{scan::kPgDn, scan::kCtrlPgDn};
    case SDL_SCANCODE_INSERT:
      return CursorScans{scan::kIns, 0};
    case SDL_SCANCODE_DELETE:
      return CursorScans{scan::kDel, 0};
    default:
      return std::nullopt;
  }
}

// Ctrl+Left gives kCtrlLeft, while Ctrl+Up finds 0 and gives nothing rather than falling back to
// the plain key.
std::optional<PcKey> cursor_key(CursorScans scans, uint16_t mod) {
  if (held(mod, KMOD_ALT)) return std::nullopt;
  const uint8_t code = held(mod, KMOD_CTRL) ? scans.ctrl : scans.plain;
  if (code == 0) return std::nullopt;
  return extended(code);
}

// F1..F10 alone and with Shift, Ctrl or Alt (the strongest one counts).
std::optional<PcKey> function_key(int number, uint16_t mod) {
  // Counts from 0, because each row of codes is reached by adding to its F1: Shift+F3 is kShiftF1
  // + 2. The codes of a row must therefore stay consecutive.
  const int index = number - 1;
  if (held(mod, KMOD_ALT)) return extended(scan::kAltF1 + index);
  if (held(mod, KMOD_CTRL)) return extended(scan::kCtrlF1 + index);
  if (held(mod, KMOD_SHIFT)) return extended(scan::kShiftF1 + index);
  return extended(scan::kF1 + index);
}

// A digit key of the keypad: its character, and the cursor key it is with
// NumLock off (none for the middle key 5).
struct KeypadDigit {
  char digit = 0;
  SDL_Scancode cursor = SDL_SCANCODE_UNKNOWN;
};

std::optional<KeypadDigit> keypad_digit(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return KeypadDigit{'7', SDL_SCANCODE_HOME};
    case SDL_SCANCODE_KP_8:
      return KeypadDigit{'8', SDL_SCANCODE_UP};
    case SDL_SCANCODE_KP_9:
      return KeypadDigit{'9', SDL_SCANCODE_PAGEUP};
    case SDL_SCANCODE_KP_4:
      return KeypadDigit{'4', SDL_SCANCODE_LEFT};
    case SDL_SCANCODE_KP_5:
      return KeypadDigit{'5', SDL_SCANCODE_UNKNOWN};
    case SDL_SCANCODE_KP_6:
      return KeypadDigit{'6', SDL_SCANCODE_RIGHT};
    case SDL_SCANCODE_KP_1:
      return KeypadDigit{'1', SDL_SCANCODE_END};
    case SDL_SCANCODE_KP_2:
      return KeypadDigit{'2', SDL_SCANCODE_DOWN};
    case SDL_SCANCODE_KP_3:
      return KeypadDigit{'3', SDL_SCANCODE_PAGEDOWN};
    case SDL_SCANCODE_KP_0:
      return KeypadDigit{'0', SDL_SCANCODE_INSERT};
    case SDL_SCANCODE_KP_PERIOD:
      return KeypadDigit{'.', SDL_SCANCODE_DELETE};
    default:
      return std::nullopt;
  }
}

// Shift turns NumLock round for the keypad, as on the PC. Alt with keypad
// digits composes a character code on the PC; that is not offered here.
std::optional<PcKey> keypad_digit_key(KeypadDigit key, uint16_t mod) {
  if (held(mod, KMOD_ALT)) return std::nullopt;
  // Exactly one of the two must be on: NumLock alone or Shift alone types the digit, both together
  // or neither give the cursor key.
  const bool numeric = held(mod, KMOD_NUM) != held(mod, KMOD_SHIFT);
  if (numeric) {
    if (held(mod, KMOD_CTRL)) return std::nullopt;
    return character(static_cast<uint8_t>(key.digit));
  }
  // Keypad 5 has to leave here, since cursor_block() knows no SDL_SCANCODE_UNKNOWN and its empty
  // result must not be dereferenced. Every other cursor value set in keypad_digit() has a case
  // there, which a new entry must have too.
  if (key.cursor == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return cursor_key(*cursor_block(key.cursor), mod);
}

std::optional<uint8_t> keypad_operator(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE:
      return '/';
    case SDL_SCANCODE_KP_MULTIPLY:
      return '*';
    case SDL_SCANCODE_KP_MINUS:
      return '-';
    case SDL_SCANCODE_KP_PLUS:
      return '+';
    case SDL_SCANCODE_KP_ENTER:
      return chr::kEnter;
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> keypad_operator_key(uint8_t code, uint16_t mod) {
  if (held(mod, KMOD_ALT)) return std::nullopt;
  // Ctrl with the keypad's Enter gives a line feed, as editing_key() does for the main one; the
  // other operators have no key with Ctrl.
  if (held(mod, KMOD_CTRL))
    return code == chr::kEnter ? std::optional(character(chr::kLineFeed))
                               : std::nullopt;
  return character(code);
}

// Alt with a letter gives the scan code of the letter's key on the PC
// keyboard, looked up by the letter itself so that Alt+X stays Alt+X on
// any layout.
PcKey letter_key(char letter, uint16_t mod) {
  // typed_key() passes only 'a' to 'z', so this is 0 to 25; Ctrl+C, for example, becomes kCtrlA +
  // 2.
  const int index = letter - 'a';
  if (held(mod, KMOD_ALT)) return extended(scan::alt_scan_of(letter));
  if (held(mod, KMOD_CTRL))
    return character(static_cast<uint8_t>(chr::kCtrlA + index));
  // Shift and CapsLock cancel each other: with both on, the letter is small.
  const bool capital = held(mod, KMOD_SHIFT) != held(mod, KMOD_CAPS);
  return character(static_cast<uint8_t>((capital ? 'A' : 'a') + index));
}

// The two strings are matched by position and must stay equally long: '2' is at index 2 in the
// first, where the second has '@'. A character not listed is returned unchanged.
char us_shifted(char plain) {
  constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  const size_t at = kPlain.find(plain);
  return at == std::string_view::npos ? plain : kShifted[at];
}

std::optional<PcKey> alt_symbol_key(char symbol) {
  const uint8_t code = scan::alt_scan_of(symbol);
  if (code == 0) return std::nullopt;
  return extended(code);
}

// Shift is not looked at, so Ctrl+6 and Ctrl+Shift+6 both give 1Eh. Ctrl+2 goes out as an extended
// key because a character code of 0 is what marks those.
std::optional<PcKey> ctrl_symbol_key(char symbol) {
  switch (symbol) {
    case '2':
      return extended(scan::kCtrlAt);
    case '[':
      return character(chr::kEscape);
    case '\\':
      return character(0x1C);  // the control characters 1Ch .. 1Fh
    case ']':
      return character(0x1D);
    case '6':
      return character(0x1E);
    case '-':
      return character(0x1F);
    default:
      return std::nullopt;
  }
}

// Digits and punctuation of the main keyboard.
std::optional<PcKey> symbol_key(char symbol, uint16_t mod) {
  if (held(mod, KMOD_ALT)) return alt_symbol_key(symbol);
  if (held(mod, KMOD_CTRL)) return ctrl_symbol_key(symbol);
  const char typed = held(mod, KMOD_SHIFT) ? us_shifted(symbol) : symbol;
  return character(static_cast<uint8_t>(typed));
}

// Keys that no earlier step claimed end here, modifier keys pressed alone among them, and get
// nullopt. Space ignores the modifiers, so Alt+Space is still a blank.
std::optional<PcKey> editing_key(SDL_Keycode sym, uint16_t mod) {
  const bool alt = held(mod, KMOD_ALT);
  const bool ctrl = held(mod, KMOD_CTRL);
  switch (sym) {
    case SDLK_RETURN:
      if (alt) return std::nullopt;
      return character(ctrl ? chr::kLineFeed : chr::kEnter);
    case SDLK_ESCAPE:
      if (alt) return std::nullopt;
      return character(chr::kEscape);
    case SDLK_BACKSPACE:
      if (alt) return std::nullopt;
      return character(ctrl ? chr::kDelete : chr::kBackspace);
    case SDLK_TAB:
      if (alt || ctrl) return std::nullopt;
      return held(mod, KMOD_SHIFT) ? extended(scan::kShiftTab)
                                   : character(chr::kTab);
    case SDLK_SPACE:
      return character(0x20);
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> typed_key(SDL_Keycode sym, uint16_t mod) {
  // Letters must be taken out first, as the range tested next contains them too. That range leaves
  // out the space, which editing_key() handles.
  if (sym >= 'a' && sym <= 'z') return letter_key(static_cast<char>(sym), mod);
  if (sym > ' ' && sym < 0x7F) return symbol_key(static_cast<char>(sym), mod);
  return editing_key(sym, mod);
}

}  // namespace

// handle_key() asks this before translate_key(), so a press that is a command never reaches the
// program.
WindowCommand window_command(SDL_Scancode scancode, uint16_t mod) {
  if (scancode == SDL_SCANCODE_F12) return WindowCommand::screenshot;
  const bool enter =
      scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && held(mod, KMOD_ALT)) return WindowCommand::toggle_fullscreen;
  return WindowCommand::none;
}

std::optional<PcKey> translate_key(SDL_Keycode sym, SDL_Scancode scancode,
                                   uint16_t mod) {
  // SDL numbers F1 to F10 consecutively, so the difference plus 1 is the key's number: 1 for F1,
  // 10 for F10.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
    return function_key(scancode - SDL_SCANCODE_F1 + 1, mod);
  if (scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12)
    return std::nullopt;
  // Once a group has recognised the key its answer is final, even when it is nullopt: Ctrl+Up is
  // not tried again as a typed key.
  if (const auto scans = cursor_block(scancode)) return cursor_key(*scans, mod);
  if (const auto digit = keypad_digit(scancode))
    return keypad_digit_key(*digit, mod);
  if (const auto code = keypad_operator(scancode))
    return keypad_operator_key(*code, mod);
  return typed_key(sym, mod);
}

}  // namespace ccd
