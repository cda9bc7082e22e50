// The PC keyboard codes the programs and hosts deal in. An extended key is
// read as 0 and then one of the scan codes in `scan`; an ordinary key as
// its character code, named in `chr` where it is not printable.
#pragma once

#include <cstdint>
#include <string_view>

namespace ccd {

namespace scan {

// Function keys alone and with Shift, Ctrl and Alt: F1 .. F10 follow on.
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kF3 = 0x3D;
constexpr uint8_t kF4 = 0x3E;
constexpr uint8_t kF5 = 0x3F;
constexpr uint8_t kF6 = 0x40;
constexpr uint8_t kF7 = 0x41;
constexpr uint8_t kF8 = 0x42;
constexpr uint8_t kF9 = 0x43;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kShiftF1 = 0x54;
constexpr uint8_t kCtrlF1 = 0x5E;
constexpr uint8_t kAltF1 = 0x68;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;

// The cursor block.
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kCtrlLeft = 0x73;
constexpr uint8_t kCtrlRight = 0x74;
constexpr uint8_t kCtrlEnd = 0x75;
constexpr uint8_t kCtrlPgDn = 0x76;
constexpr uint8_t kCtrlHome = 0x77;
constexpr uint8_t kCtrlPgUp = 0x84;

// Alt with a letter: the scan code of the letter's key.
constexpr uint8_t kAltQ = 0x10;
constexpr uint8_t kAltA = 0x1E;
constexpr uint8_t kAltX = 0x2D;
// Alt with 1 .. 9 follow on from kAlt1; then Alt with 0, minus and equals.
constexpr uint8_t kAlt1 = 0x78;
constexpr uint8_t kAlt0 = 0x81;
constexpr uint8_t kAltMinus = 0x82;
constexpr uint8_t kAltEquals = 0x83;

// The scan code of Alt with a character: a letter (either case) gives
// that of its key, counting up along each letter row of the PC keyboard,
// a digit, minus and equals the codes above; 0 for any other character,
// which has none.
constexpr uint8_t alt_scan_of(char c) {
  struct LetterRow {
    std::string_view letters;
    uint8_t first;
  };
  constexpr LetterRow kRows[] = {
      {"qwertyuiop", kAltQ}, {"asdfghjkl", kAltA}, {"zxcvbnm", kAltX - 1}};
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  for (const LetterRow& row : kRows) {
    const size_t at = row.letters.find(lower);
    if (at != std::string_view::npos)
      return static_cast<uint8_t>(row.first + at);
  }
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(kAlt1 + (c - '1'));
  if (c == '0') return kAlt0;
  if (c == '-') return kAltMinus;
  if (c == '=') return kAltEquals;
  return 0;
}

constexpr uint8_t kShiftTab = 0x0F;
constexpr uint8_t kCtrlAt = 0x03;  // Ctrl+@, the NUL character

}  // namespace scan

namespace chr {

constexpr uint8_t kCtrlA = 0x01;  // Ctrl with a letter: 1 for A onwards
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;  // Ctrl+Enter
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kMinus = 0x2D;
constexpr uint8_t kDelete = 0x7F;  // Ctrl+Backspace

}  // namespace chr

// The keyboard loop ends when it reads this code: the scan code of Alt+X,
// and just as well the character '-', which has the same value.
constexpr int16_t kEndKey = scan::kAltX;
static_assert(kEndKey == chr::kMinus);

}  // namespace ccd
