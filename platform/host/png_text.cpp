/*
 * Turns keyword and text pairs into PNG text chunks and can pick out the pairs with three fixed
 * keywords. The chunk type follows from the content: is_ascii and then is_utf8 look at each text,
 * and one that is neither plain ASCII nor well-formed UTF-8 goes out byte for byte as tEXt.
 * Nothing is converted or rejected, and the pairs keep their order.
 */
#include "platform/host/png_text.h"

#include <array>
#include <string_view>

#include "platform/host/png_file.h"

namespace ccd {
namespace {

constexpr std::array<char, 4> kText{'t', 'E', 'X', 't'};
constexpr std::array<char, 4> kItxt{'i', 'T', 'X', 't'};

bool is_ascii(std::string_view text) {
  for (unsigned char ch : text)
    if (ch >= 0x80) return false;
  return true;
}

// The number of continuation bytes a UTF-8 lead byte announces; -1 for a
// byte that cannot lead.
int continuation_bytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of values below 0x80.
  if (lead >= 0xC2 && lead < 0xE0) return 1;
  if (lead >= 0xE0 && lead < 0xF0) return 2;
  if (lead >= 0xF0 && lead < 0xF5) return 3;
  return -1;
}

// Well-formed UTF-8: every lead byte with its continuation bytes, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool is_utf8(std::string_view text) {
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  constexpr uint32_t kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int more = continuation_bytes(lead);
    // The lead byte counts among the bytes left, hence <=: with one byte left and one continuation
    // byte announced, 1 <= 1 fails the text. This also keeps text[i + k] below in range.
    if (more < 0 || text.size() - i <= static_cast<size_t>(more)) return false;
    uint32_t code = lead & kLeadBits[more];
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // For example, E2 82 AC builds 0x2, 0x82, then 0x20AC and passes, while E0 80 80 builds 0,
    // below the least three-byte value 0x800, and fails as overlong.
    if (code < kLeast[more] || code > 0x10FFFF ||
        (code >= 0xD800 && code < 0xE000))
      return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

}  // namespace

std::vector<PngChunk> text_chunks(const std::vector<PictureText>& texts) {
  std::vector<PngChunk> chunks;
  for (const PictureText& text : texts) {
    const bool international = !is_ascii(text.text) && is_utf8(text.text);
    PngChunk chunk{international ? kItxt : kText, {}};
    std::vector<uint8_t>& data = chunk.data;
    data.assign(text.keyword.begin(), text.keyword.end());
    // The zero byte marks where the keyword ends, in both chunk types.
    data.push_back(0);
    // Not compressed, compression method 0, no language, no translated
    // keyword.
    if (international) data.insert(data.end(), {0, 0, 0, 0});
    data.insert(data.end(), text.text.begin(), text.text.end());
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

std::vector<PictureText> screen_texts(const std::vector<PictureText>& texts) {
  std::vector<PictureText> kept;
  for (const PictureText& text : texts)
    if (text.keyword == "Software" || text.keyword == "Title" ||
        text.keyword == "Creation Time")
      kept.push_back(text);
  return kept;
}

}  // namespace ccd
