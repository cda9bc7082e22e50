/*
 * Makes text fit for a one-line host message by escaping control and malformed bytes while leaving
 * printable ASCII, apart from the backslash, and valid UTF-8 readable. The escaper walks the text
 * from the front, taking one byte or one whole UTF-8 sequence at a time.
 */
#include "platform/host/host_message.h"

namespace ccd {

namespace {

void append_hex(uint8_t byte, std::string& out) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// The length of the valid UTF-8 sequence at the start of text, or 0 when
// there is none there. Overlong forms, surrogates and values past U+10FFFF
// are not valid.
size_t utf8_sequence(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = at(0);
  size_t length = 0;
  uint32_t value = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF.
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
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = value << 6 | (at(i) & 0x3F);
  }
  // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

// U+0080 to U+009F are valid UTF-8 but still control characters, so they must be escaped too.
bool is_c1_control(std::string_view sequence) {
  return sequence.size() == 2 && static_cast<uint8_t>(sequence[0]) == 0xC2 &&
         static_cast<uint8_t>(sequence[1]) < 0xA0;
}

}  // namespace

std::string escape_control_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<uint8_t>(text[0]);
    size_t used = 1;
    // Doubled so that a typed \x1B cannot be mistaken for an escaped byte.
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else if (const size_t n = byte >= 0x80 ? utf8_sequence(text) : 0;
               n > 0 && !is_c1_control(text.substr(0, n))) {
      out += text.substr(0, n);
      used = n;
    } else {
      // Only this one byte is consumed, so decoding resumes at the next and a broken sequence
      // cannot swallow the text after it.
      append_hex(byte, out);
    }
    text.remove_prefix(used);
  }
  return out;
}

void write_host_message(std::FILE* stream, std::string_view line) {
  const std::string text = escape_control_bytes(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace ccd
