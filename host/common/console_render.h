// Two ways of showing the emulated text screen: as plain UTF-8 text (for
// scripts and checks) and live on an ANSI terminal in the 16 PC colours.
// Character bytes are shown as the PC's code page 437 glyphs, so a control
// byte on the screen never reaches the terminal raw.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/console/text_console.h"
#include "support/standard_stream.h"

namespace ccd {

// The UTF-8 form of one code page 437 glyph. 00h and FFh (a non-breaking
// space) are shown as a plain space.
std::string_view cp437_to_utf8(uint8_t byte);

// All 25 lines as UTF-8 text, trailing blanks cut, each ending in "\n".
std::string render_plain(const TextConsole& console);

// Draws the screen at the terminal's top-left corner. The first draw
// clears the terminal and writes every cell; later ones rewrite only the
// cells changed since the previous draw, so frequent redraws stay cheap.
class AnsiConsoleRenderer {
 public:
  // A failed write does not stop the drawing; the stream keeps the first
  // failure for the host to report.
  explicit AnsiConsoleRenderer(StandardStream& out);

  // Brings the terminal up to date and puts its cursor at the console's.
  void draw(const TextConsole& console);
  // Draws a last time, resets the colours and leaves the terminal cursor
  // at the start of a fresh line, ready for the shell.
  void finish(const TextConsole& console);
  // Someone else has written to the terminal: the next draw clears it and
  // writes every cell again.
  void forget_terminal() { drawn_ = false; }

 private:
  using Row = std::array<ConsoleCell, kConsoleColumns>;

  void draw_row(const TextConsole& console, int line, std::string& frame);
  void write_cell(const ConsoleCell& cell, std::string& frame);
  void move_to(int column, int line, std::string& frame);
  void emit(const std::string& frame);

  StandardStream& out_;
  std::array<Row, kConsoleLines> shadow_{};
  bool drawn_ = false;
  int terminal_attribute_ = -1;  // -1: not known
  int terminal_x_ = -1;          // 1-based; -1: not known
  int terminal_y_ = -1;
};

}  // namespace ccd
