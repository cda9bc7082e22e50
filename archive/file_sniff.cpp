#include "archive/file_sniff.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "picture_files/png_encode.h"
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
    {"PK\3\4"sv, "a ZIP archive"},    {"PK\5\6"sv, "a ZIP archive"},
    {"PK\7\x08"sv, "a ZIP archive"},  {"\x1f\x8b\x08"sv, "a gzip file"},
    {kPngSignature, "a PNG picture"}, {"\xff\xd8\xff"sv, "a JPEG picture"},
    {"GIF87a"sv, "a GIF picture"},    {"GIF89a"sv, "a GIF picture"},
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

// The end of a DOS text file, written by its editors.
constexpr uint8_t kCtrlZ = 0x1a;

// Plain text: no control byte but TAB, LF, FF and CR (and a Ctrl-Z as the
// file's last byte), no DEL, and at least one line end. Bytes past 0x7F are
// letters, of UTF-8 or of an 8-bit code page (Latin-1, CP437). A picture's
// pixels are 6-bit grey levels four times over, most of them dark and below
// 0x20, and its header holds binary numbers, so its first bytes are rarely
// all of that kind; the line end keeps a file of one repeated level (such
// as all 0x20, or all bright) a picture. whole: head is the whole file.
bool plain_text(std::span<const uint8_t> head, bool whole) {
  if (whole && !head.empty() && head.back() == kCtrlZ)
    head = head.first(head.size() - 1);
  bool line_end = false;
  for (const uint8_t byte : head) {
    if (byte == 0x7f || (byte < 0x20 && !text_control(byte))) return false;
    if (byte == '\n') line_end = true;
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
  const std::span<const uint8_t> ahead =
      head.first(std::min(head.size(), kTextLookahead));
  if (plain_text(ahead, ahead.size() == size)) return "it is plain text";
  return std::nullopt;
}

}  // namespace ccd::archive
