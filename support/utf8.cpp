/*
 * Checks the start of a text against the UTF-8 rules: the lead byte gives the length, each
 * continuation byte adds six bits, and the finished value is checked for range.
 */
#include "support/utf8.h"

#include <cstdint>

namespace ccd {

size_t utf8_sequence(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // Read before any size check, so text must not be empty.
  const uint8_t lead = at(0);
  size_t length = 0;
  uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (at(i) & 0x3F);
  }
  // Indexed by length: E0 80 80 has length 3 and value 0, below 0x800, so it is refused as
  // overlong.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

bool starts_with_c1_control(std::string_view text) {
  return text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xC2 &&
         static_cast<uint8_t>(text[1]) >= 0x80 &&
         static_cast<uint8_t>(text[1]) <= 0x9F;
}

}  // namespace ccd
