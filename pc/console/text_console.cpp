/*
 * Keeps the text screen in two parallel grids, cells_ with characters and attributes and text_
 * with the bare characters, so that line_text can hand out a whole row as a view. Output goes byte
 * by byte through put, which stores at the 0-based cursor and may run on into newline, line_feed
 * and scroll. Public calls that alter the screen, cursor or colour end in changed, so the listener
 * sees finished output.
 */
#include "pc/console/text_console.h"

#include <algorithm>
#include <utility>

namespace ccd {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLineFeed = '\n';
constexpr uint8_t kCarriageReturn = '\r';
// textcolor takes the 16 text colours only; the background stays black.
constexpr uint8_t kForegroundMask = 0x0F;

// Columns out of range go to the nearest edge before becoming 0-based: 0 gives 0 and 81 gives 79.
int clamp_column(int column) {
  return std::clamp(column, 1, kConsoleColumns) - 1;
}

int clamp_line(int line) { return std::clamp(line, 1, kConsoleLines) - 1; }

}  // namespace

TextConsole::TextConsole() { blank_all(); }

void TextConsole::clrscr() {
  blank_all();
  changed();
}

void TextConsole::textcolor(int colour) {
  attribute_ = static_cast<uint8_t>(colour) & kForegroundMask;
  changed();
}

void TextConsole::normvideo() {
  attribute_ = kNormalAttribute;
  changed();
}

void TextConsole::cprintf(std::string_view text) {
  // The console routine takes LF as "down one line, same column" and CR as
  // "back to column 1"; every other byte is a character on the screen.
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == kLineFeed) {
      line_feed();
    } else if (byte == kCarriageReturn) {
      cursor_x_ = 0;
    } else {
      put(byte, false);
    }
  }
  changed();
}

void TextConsole::printf(std::string_view text) {
  // Standard output is in text mode: "\n" reaches the screen as CR LF.
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == kLineFeed) {
      newline();
    } else if (byte == kCarriageReturn) {
      cursor_x_ = 0;
    } else {
      put(byte, true);
    }
  }
  changed();
}

void TextConsole::cprintf_chars(std::string_view text) {
  for (char c : text) put(static_cast<uint8_t>(c), false);
  changed();
}

void TextConsole::printf_chars(std::string_view text) {
  for (char c : text) put(static_cast<uint8_t>(c), true);
  changed();
}

int TextConsole::wherex() const { return cursor_x_ + 1; }

int TextConsole::wherey() const { return cursor_y_ + 1; }

void TextConsole::gotoxy(int column, int line) {
  if (column < 1 || column > kConsoleColumns || line < 1 ||
      line > kConsoleLines) {
    // Returns before changed, so an ignored position does not call the listener.
    return;
  }
  cursor_x_ = column - 1;
  cursor_y_ = line - 1;
  changed();
}

const ConsoleCell& TextConsole::cell(int column, int line) const {
  return cells_[clamp_line(line)][clamp_column(column)];
}

std::string_view TextConsole::line_text(int line) const {
  const auto& row = text_[clamp_line(line)];
  // The view points into text_, so later output shows through it; copy it to keep the line.
  return {row.data(), row.size()};
}

uint8_t TextConsole::current_attribute() const { return attribute_; }

TextConsole::Saved TextConsole::save() const {
  return {cells_, text_, cursor_x_, cursor_y_, attribute_};
}

void TextConsole::restore(const Saved& saved) {
  cells_ = saved.cells;
  text_ = saved.text;
  cursor_x_ = saved.cursor_x;
  cursor_y_ = saved.cursor_y;
  attribute_ = saved.attribute;
  changed();
}

void TextConsole::set_change_listener(std::function<void()> listener) {
  listener_ = std::move(listener);
}

void TextConsole::put(uint8_t ch, bool keep_attribute) {
  ConsoleCell& target = cells_[cursor_y_][cursor_x_];
  target.ch = ch;
  if (!keep_attribute) target.attr = attribute_;
  text_[cursor_y_][cursor_x_] = static_cast<char>(ch);
  if (++cursor_x_ == kConsoleColumns) newline();
}

void TextConsole::newline() {
  cursor_x_ = 0;
  line_feed();
}

void TextConsole::line_feed() {
  if (cursor_y_ + 1 < kConsoleLines) {
    ++cursor_y_;
  } else {
    scroll();
  }
}

void TextConsole::scroll() {
  // The ranges overlap, but moving from the front is sound because each row goes to the one before
  // it.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  std::move(text_.begin() + 1, text_.end(), text_.begin());
  blank_line(kConsoleLines - 1);
}

void TextConsole::blank_line(int row) {
  // Takes the normal attribute, not attribute_, so printf output on a freshly scrolled line is
  // light grey whatever textcolor set.
  cells_[row].fill(ConsoleCell{kBlank, kNormalAttribute});
  text_[row].fill(static_cast<char>(kBlank));
}

// Leaves attribute_ alone, so clrscr keeps the colour that textcolor chose.
void TextConsole::blank_all() {
  for (int row = 0; row < kConsoleLines; ++row) blank_line(row);
  cursor_x_ = 0;
  cursor_y_ = 0;
}

void TextConsole::changed() {
  if (listener_) listener_();
}

}  // namespace ccd
