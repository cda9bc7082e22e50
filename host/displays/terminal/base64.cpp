#include "host/displays/terminal/base64.h"

namespace ccd {

void append_base64(std::span<const uint8_t> bytes, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t start = out.size();
  // Sized once and written through a pointer: a frame is some 100 KB of
  // digits, and appending them one at a time costs a check each.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* digit = out.data() + start;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, digit += 4) {
    const uint32_t group = (uint32_t{bytes[i]} << 16) |
                           (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    digit[0] = kDigits[group >> 18];
    digit[1] = kDigits[(group >> 12) & 63];
    digit[2] = kDigits[(group >> 6) & 63];
    digit[3] = kDigits[group & 63];
  }
  const size_t left = bytes.size() - i;
  if (left == 0) return;
  const uint32_t group = (uint32_t{bytes[i]} << 16) |
                         (left == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
  digit[0] = kDigits[group >> 18];
  digit[1] = kDigits[(group >> 12) & 63];
  digit[2] = left == 2 ? kDigits[(group >> 6) & 63] : '=';
  digit[3] = '=';
}

}  // namespace ccd
