#include "picture_files/png_text.h"

#include <array>
#include <string>
#include <string_view>

#include "support/escaped_message.h"
#include "support/utf8.h"

namespace ccd {
namespace {

constexpr std::array<char, 4> kText{'t', 'E', 'X', 't'};
constexpr std::array<char, 4> kItxt{'i', 'T', 'X', 't'};

bool is_ascii(std::string_view text) {
  for (unsigned char ch : text)
    if (ch >= 0x80) return false;
  return true;
}

// Every byte beyond ASCII part of a well-formed UTF-8 sequence.
bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    size_t used = 1;
    if (static_cast<unsigned char>(text[0]) >= 0x80) {
      used = utf8_sequence(text);
      if (used == 0) return false;
    }
    text.remove_prefix(used);
  }
  return true;
}

// Line feeds stay, as the format allows; every other control is written as
// \xHH, so that no reader of the file gets it raw: the bytes below 20h,
// DEL, and the C1 controls, which are the bytes 80h to 9Fh in a tEXt chunk
// (Latin-1) and the characters U+0080 to U+009F in an iTXt one (UTF-8).
std::string without_controls(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F ||
        (!utf8 && byte >= 0x80 && byte <= 0x9F)) {
      append_hex_escape(byte, out);
    } else if (utf8 && starts_with_c1_control(text.substr(i))) {
      append_hex_escape(byte, out);
      append_hex_escape(static_cast<uint8_t>(text[i + 1]), out);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The keyword and its terminator, then what follows it.
PngChunk keyword_chunk(const std::array<char, 4>& type,
                       std::string_view keyword, std::string_view after) {
  PngChunk chunk{type, {}};
  chunk.data.assign(keyword.begin(), keyword.end());
  chunk.data.push_back(0);
  chunk.data.insert(chunk.data.end(), after.begin(), after.end());
  return chunk;
}

}  // namespace

PngChunk international_text_chunk(std::string_view keyword,
                                  std::string_view text) {
  // Not compressed, compression method 0, no language, no translated
  // keyword.
  std::string after(4, '\0');
  after += text;
  return keyword_chunk(kItxt, keyword, after);
}

std::vector<PngChunk> text_chunks(const std::vector<PictureText>& texts) {
  std::vector<PngChunk> chunks;
  for (const PictureText& text : texts) {
    const bool international = !is_ascii(text.text) && is_utf8(text.text);
    const std::string written = without_controls(text.text, international);
    chunks.push_back(international
                         ? international_text_chunk(text.keyword, written)
                         : keyword_chunk(kText, text.keyword, written));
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
