// The emulated PC text screen: 80 x 25 cells of a character byte and a
// colour attribute, with a cursor, wrapping at column 80 and scrolling at
// line 25 as the PC text mode does. Output goes into this model only; a
// renderer (console_render.h) shows it on a terminal or as plain text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace ccd {

constexpr int kConsoleColumns = 80;
constexpr int kConsoleLines = 25;
// Light grey on black: the attribute in effect when a program starts.
constexpr uint8_t kNormalAttribute = 0x07;

struct ConsoleCell {
  uint8_t ch = ' ';
  uint8_t attr = kNormalAttribute;
};

class TextConsole {
 public:
  TextConsole();

  // Blank every cell in the normal attribute, cursor to column 1, line 1.
  void clrscr();
  // Foreground colour (0 to 15) for later cprintf output; background black.
  void textcolor(int colour);
  // Back to the attribute in effect at start for later cprintf output.
  void normvideo();
  // Writes text at the cursor in the current text colour. Control bytes are
  // written as characters, as the console routine does, except LF (down one
  // line, same column) and CR (back to column 1); the callers never pass a
  // line break.
  void cprintf(std::string_view text);
  // Writes text at the cursor keeping the attribute already in each cell;
  // "\n" moves to column 1 of the next line, scrolling at the bottom.
  void printf(std::string_view text);
  // The same two, for text from outside such as a file name: every byte,
  // control bytes included, is shown as its glyph and only advances the
  // cursor, so a CR or LF in a name never moves it.
  void cprintf_chars(std::string_view text);
  void printf_chars(std::string_view text);
  // Cursor column and line, counted from 1.
  int wherex() const;
  int wherey() const;
  // Moves the cursor; positions outside 1..80 / 1..25 are ignored.
  void gotoxy(int column, int line);

  const ConsoleCell& cell(int column, int line) const;  // counted from 1
  // The characters of one line (counted from 1), trailing blanks kept.
  std::string_view line_text(int line) const;
  uint8_t current_attribute() const;

  // The whole screen with its cursor and text colour, kept to be put back
  // later, as a graphics interface gives back the text screen it found.
  struct Saved {
    std::array<std::array<ConsoleCell, kConsoleColumns>, kConsoleLines> cells;
    std::array<std::array<char, kConsoleColumns>, kConsoleLines> text;
    int cursor_x, cursor_y;
    uint8_t attribute;
  };
  Saved save() const;
  void restore(const Saved& saved);

  // Called after every change, so a live renderer can follow the run.
  void set_change_listener(std::function<void()> listener);

 private:
  void put(uint8_t ch, bool keep_attribute);
  void newline();
  void line_feed();  // down one line in the same column, scrolling at 25
  void scroll();
  void blank_line(int row);  // 0-based
  void blank_all();          // also homes the cursor
  void changed();

  std::array<std::array<ConsoleCell, kConsoleColumns>, kConsoleLines> cells_;
  std::array<std::array<char, kConsoleColumns>, kConsoleLines> text_;
  int cursor_x_ = 0;  // 0-based internally
  int cursor_y_ = 0;
  uint8_t attribute_ = kNormalAttribute;
  std::function<void()> listener_;
};

}  // namespace ccd
