#include "archive/file_sniff.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "program/intake/intake.h"
#include "support/utf8.h"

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

// Whether rest, shorter than the longest UTF-8 sequence, is the start of
// one that the end of the look-ahead cut off. Continuation bytes make it
// whole: 0x80 or 0xBF, since a lead that allows only part of their range
// in the second byte (E0, ED, F0, F4) allows one of its ends.
bool cut_sequence(std::string_view rest) {
  if (rest.size() >= 4) return false;
  for (const char follow : {'\x80', '\xbf'}) {
    std::string whole(rest);
    whole.resize(4, follow);
    if (utf8_sequence(whole) > rest.size()) return true;
  }
  return false;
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
    const std::string_view rest(reinterpret_cast<const char*>(&head[at]),
                                head.size() - at);
    const size_t length = utf8_sequence(rest);
    if (length == 0) return cut_sequence(rest) && line_end;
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
