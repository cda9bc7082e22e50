#include "host/common/screen_words.h"

#include "host/common/console_render.h"

namespace ccd {

namespace {

// The width of a character cell of both programs' graphics text.
constexpr int kCellWidth = 8;

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void ScreenWords::text_written(uint16_t colour, uint16_t x, uint16_t y,
                               std::string_view text) {
  // Whatever started within the cells written over is gone: text in the
  // background colour (the panel's eraser) only erases.
  const int end = x + kCellWidth * static_cast<int>(text.size());
  for (auto at = texts_.lower_bound({y, x});
       at != texts_.end() && at->first.first == y && at->first.second < end;)
    at = texts_.erase(at);
  const std::string_view words = trimmed(text.substr(0, text.find('\0')));
  if (colour == 0 || words.empty()) return;
  std::string utf8;
  for (const char c : words) utf8 += cp437_to_utf8(static_cast<uint8_t>(c));
  texts_[{y, x}] = std::move(utf8);
}

std::string ScreenWords::words() const {
  std::string lines;
  int row = -1;
  for (const auto& [place, text] : texts_) {
    if (place.first != row && row >= 0) lines += '\n';
    if (place.first == row) lines += ' ';
    lines += text;
    row = place.first;
  }
  if (row >= 0) lines += '\n';
  return lines;
}

}  // namespace ccd
