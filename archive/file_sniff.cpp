#include "archive/file_sniff.h"

#include <algorithm>
#include <string_view>

#include "program/intake/intake.h"

namespace ccd::archive {
namespace {

struct Signature {
  std::string_view start;  // the first bytes of every such file
  const char* what;        // what the file is, after "it starts like"
};

using namespace std::string_view_literals;

// The formats a collection's folders are likely to hold beside pictures.
// Each signature is at least three bytes, so that a picture's header
// matches one by chance only rarely; the good lengths rule out the rest.
constexpr Signature kSignatures[] = {
    {"PK\3\4"sv, "a ZIP archive"},
    {"PK\5\6"sv, "a ZIP archive"},
    {"PK\7\x08"sv, "a ZIP archive"},
    {"\x1f\x8b\x08"sv, "a gzip file"},
    {"\x89PNG\r\n\x1a\n"sv, "a PNG picture"},
    {"\xff\xd8\xff"sv, "a JPEG picture"},
    {"GIF87a"sv, "a GIF picture"},
    {"GIF89a"sv, "a GIF picture"},
    {"%PDF-"sv, "a PDF document"},
};

bool starts_with(std::span<const uint8_t> head, std::string_view start) {
  return head.size() >= start.size() &&
         std::equal(start.begin(), start.end(), head.begin(),
                    [](char a, uint8_t b) { return uint8_t(a) == b; });
}

// A control byte that text holds: TAB, LF, FF and CR.
bool text_control(uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

// The length of the UTF-8 sequence that starts at head[at], or 0 when none
// does there. A sequence cut off by the end of head counts as whole: the
// look-ahead may end inside a character.
size_t utf8_length(std::span<const uint8_t> head, size_t at) {
  const uint8_t lead = head[at];
  size_t length = 0;
  if (lead >= 0xc2 && lead <= 0xdf)
    length = 2;
  else if (lead >= 0xe0 && lead <= 0xef)
    length = 3;
  else if (lead >= 0xf0 && lead <= 0xf4)
    length = 4;
  else
    return 0;
  for (size_t i = 1; i < length && at + i < head.size(); ++i)
    if ((head[at + i] & 0xc0) != 0x80) return 0;
  return length;
}

// Plain text: no control byte but TAB, LF, FF and CR, no DEL, valid UTF-8
// (ASCII included), and at least one line end. A picture's pixels are 6-bit
// grey levels, most of them below 0x20, and its header holds binary
// numbers, so its first bytes are rarely all of that kind; the line end
// keeps a file of one repeated level (such as all 0x20) a picture.
bool plain_text(std::span<const uint8_t> head) {
  bool line_end = false;
  for (size_t at = 0; at < head.size();) {
    const uint8_t byte = head[at];
    if (byte == 0x7f || (byte < 0x20 && !text_control(byte))) return false;
    if (byte == '\n') line_end = true;
    if (byte < 0x80) {
      ++at;
      continue;
    }
    const size_t length = utf8_length(head, at);
    if (length == 0) return false;
    at += length;
  }
  return line_end;
}

}  // namespace

std::optional<std::string> not_a_picture(uint64_t size,
                                         std::span<const uint8_t> head) {
  if (size <= UINT32_MAX && is_good_length(static_cast<uint32_t>(size)))
    return std::nullopt;
  if (size == 0) return "it is empty";
  for (const Signature& signature : kSignatures)
    if (starts_with(head, signature.start))
      return std::string("it starts like ") + signature.what;
  if (plain_text(head.first(std::min(head.size(), kTextLookahead))))
    return "it is plain text";
  return std::nullopt;
}

}  // namespace ccd::archive
