#include "host/common/console_render.h"

#include <string>

namespace ccd {

namespace {

// Glyphs of the 32 control bytes (00h is shown blank).
constexpr std::array<std::string_view, 32> kLowGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
    "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
    "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

// Glyphs of 80h..FFh (FFh, a non-breaking space, shown as a space).
constexpr std::array<std::string_view, 128> kHighGlyphs = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä",
    "Å", "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥",
    "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼",
    "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗",
    "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩",
    "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘",
    "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ",
    "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈",
    "°", "∙", "·", "√", "ⁿ", "²", "■", " "};

// A glyph left out of a table would leave an empty entry at its end.
template <size_t N>
constexpr bool all_filled(const std::array<std::string_view, N>& glyphs) {
  for (std::string_view glyph : glyphs) {
    if (glyph.empty()) return false;
  }
  return true;
}
static_assert(all_filled(kLowGlyphs) && all_filled(kHighGlyphs));

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kFirstHigh = 0x80;

// Every byte once, so a printable ASCII byte can be returned as a view.
constexpr std::array<char, 256> kAllBytes = [] {
  std::array<char, 256> bytes{};
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}();

// ANSI colour number of each PC colour in its group of eight: the PC counts
// blue, green, red as bits 0, 1, 2; ANSI counts red, green, blue.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

int ansi_colour(int pc_colour, int normal_base, int bright_base) {
  const int base = pc_colour < 8 ? normal_base : bright_base;
  return base + kAnsiOfPc[pc_colour & 7];
}

std::string sgr(uint8_t attribute) {
  const int foreground = ansi_colour(attribute & 0x0F, 30, 90);
  const int background = ansi_colour(attribute >> 4, 40, 100);
  return "\x1b[" + std::to_string(foreground) + ";" +
         std::to_string(background) + "m";
}

bool shows_blank(char byte) {
  return cp437_to_utf8(static_cast<uint8_t>(byte)) == " ";
}

}  // namespace

std::string_view cp437_to_utf8(uint8_t byte) {
  if (byte < kFirstPrintable) return kLowGlyphs[byte];
  if (byte == kDelete) return "⌂";
  if (byte >= kFirstHigh) return kHighGlyphs[byte - kFirstHigh];
  return {&kAllBytes[byte], 1};
}

std::string render_plain(const TextConsole& console) {
  std::string text;
  for (int line = 1; line <= kConsoleLines; ++line) {
    std::string_view row = console.line_text(line);
    while (!row.empty() && shows_blank(row.back())) row.remove_suffix(1);
    for (char byte : row) text += cp437_to_utf8(static_cast<uint8_t>(byte));
    text += '\n';
  }
  return text;
}

AnsiConsoleRenderer::AnsiConsoleRenderer(StandardStream& out) : out_(out) {}

void AnsiConsoleRenderer::draw(const TextConsole& console) {
  std::string frame;
  if (!drawn_) {
    frame = "\x1b[0m\x1b[2J\x1b[H";
    terminal_attribute_ = -1;
    terminal_x_ = 1;
    terminal_y_ = 1;
  }
  for (int line = 1; line <= kConsoleLines; ++line) {
    draw_row(console, line, frame);
  }
  drawn_ = true;
  move_to(console.wherex(), console.wherey(), frame);
  emit(frame);
}

void AnsiConsoleRenderer::finish(const TextConsole& console) {
  draw(console);
  std::string frame = "\x1b[0m";
  terminal_attribute_ = -1;
  if (console.wherex() != 1) {
    frame += '\n';
    terminal_x_ = terminal_y_ = -1;
  }
  emit(frame);
}

void AnsiConsoleRenderer::draw_row(const TextConsole& console, int line,
                                   std::string& frame) {
  Row& shadow = shadow_[line - 1];
  for (int column = 1; column <= kConsoleColumns; ++column) {
    const ConsoleCell& now = console.cell(column, line);
    ConsoleCell& shown = shadow[column - 1];
    if (drawn_ && now.ch == shown.ch && now.attr == shown.attr) continue;
    move_to(column, line, frame);
    write_cell(now, frame);
    shown = now;
  }
}

void AnsiConsoleRenderer::write_cell(const ConsoleCell& cell,
                                     std::string& frame) {
  if (cell.attr != terminal_attribute_) {
    frame += sgr(cell.attr);
    terminal_attribute_ = cell.attr;
  }
  frame += cp437_to_utf8(cell.ch);
  // After the last column the terminal's cursor waits to wrap; its place
  // is not reliable, so the next write positions it afresh.
  if (terminal_x_ == kConsoleColumns) {
    terminal_x_ = -1;
  } else {
    ++terminal_x_;
  }
}

void AnsiConsoleRenderer::move_to(int column, int line, std::string& frame) {
  if (column == terminal_x_ && line == terminal_y_) return;
  frame += "\x1b[" + std::to_string(line) + ";" + std::to_string(column) + "H";
  terminal_x_ = column;
  terminal_y_ = line;
}

// A terminal that went away is no reason to stop the program.
void AnsiConsoleRenderer::emit(const std::string& frame) { out_.write(frame); }

}  // namespace ccd
