/*
 * Turns the Creation Time among a picture's texts into two PNG chunks for the same moment, one a
 * binary Exif block and one XMP text. The text is parsed once into a calendar time, which each
 * chunk then formats in its own notation with a zero offset from UTC. When the parse gives
 * nothing, no chunk is made. The Exif block rests on offsets worked out beforehand, so its fields
 * must be written in exactly the order and sizes those constants assume.
 */
#include "picture_files/png_metadata.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "pc/clock/utc_time.h"
#include "picture_files/png_text.h"

namespace ccd {
namespace {

constexpr std::array<char, 4> kExif{'e', 'X', 'I', 'f'};

// Exif tags and TIFF field types.
constexpr uint16_t kExifIfdPointer = 0x8769;
constexpr uint16_t kExifVersion = 0x9000;
constexpr uint16_t kDateTimeOriginal = 0x9003;
constexpr uint16_t kOffsetTimeOriginal = 0x9011;
constexpr uint16_t kAscii = 2;
constexpr uint16_t kLong = 4;
constexpr uint16_t kUndefined = 7;

// Big-endian ("MM") TIFF structure, built field by field.
class TiffBytes {
 public:
  void u16(uint16_t v) { bytes_.insert(bytes_.end(), {hi(v), lo(v)}); }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void text(std::string_view s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  static uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
  static uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v); }
  std::vector<uint8_t> bytes_;
};

// The TIFF header, IFD0 with only the pointer to the Exif IFD, and the
// Exif IFD with the version (2.32, which has the offset tags), the
// original time and its offset from UTC; the two texts follow the IFDs.
std::vector<uint8_t> exif_block(const std::string& date_time) {
  // Offsets count from the first byte of the TIFF header. An IFD takes 2 bytes for its entry
  // count, 12 for each entry and 4 for the offset of the next IFD: the Exif IFD starts at 8 + 2 +
  // 12 + 4 = 26, the date at 26 + 2 + 36 + 4 = 68 and the UTC offset at 68 + 20 = 88. An entry
  // added below must be counted here too.
  constexpr uint32_t kIfd0 = 8;
  constexpr uint32_t kExifIfd = kIfd0 + 2 + 12 + 4;
  constexpr uint32_t kDateText = kExifIfd + 2 + 3 * 12 + 4;
  constexpr uint32_t kDateLength = 20;  // "YYYY:MM:DD HH:MM:SS" and a zero
  constexpr uint32_t kOffsetText = kDateText + kDateLength;
  constexpr std::string_view kUtcOffset{"+00:00\0", 7};
  TiffBytes tiff;
  tiff.text("MM");
  tiff.u16(42);
  tiff.u32(kIfd0);
  tiff.u16(1);
  tiff.entry(kExifIfdPointer, kLong, 1, kExifIfd);
  tiff.u32(0);
  tiff.u16(3);
  // A value of up to four bytes stands in the entry itself; the two longer texts are reached by
  // offset. TIFF wants the entries in ascending order of their tags.
  tiff.entry(kExifVersion, kUndefined, 4, 0x30323332);  // "0232"
  tiff.entry(kDateTimeOriginal, kAscii, kDateLength, kDateText);
  tiff.entry(kOffsetTimeOriginal, kAscii, kUtcOffset.size(), kOffsetText);
  tiff.u32(0);
  tiff.text(date_time);
  tiff.text(std::string_view("\0", 1));
  tiff.text(kUtcOffset);
  return tiff.take();
}

// exif_block counts on exactly 19 characters, as a four-digit year gives; another length would
// move the UTC offset away from byte 88.
std::string exif_date_time(const CalendarTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", t.year,
                t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// iso_time goes in unescaped and must not carry a zone of its own.
std::string xmp_packet(const std::string& iso_time) {
  const std::string when = iso_time + "+00:00";
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\"\n"
         "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
         "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
         "   exif:DateTimeOriginal=\"" +
         when + "\"\n   xmp:CreateDate=\"" + when +
         "\"/>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"r\"?>";
}

// iTXt under the keyword XMP readers look for.
PngChunk xmp_chunk(const std::string& packet) {
  return international_text_chunk("XML:com.adobe.xmp", packet);
}

std::optional<CalendarTime> creation_time(
    const std::vector<PictureText>& texts) {
  // The first Creation Time decides: if it does not parse, later ones are not tried.
  for (const PictureText& text : texts)
    if (text.keyword == "Creation Time")
      return calendar_from_rfc1123(text.text);
  return std::nullopt;
}

}  // namespace

std::vector<PngChunk> exposure_time_chunks(
    const std::vector<PictureText>& texts) {
  const std::optional<CalendarTime> when = creation_time(texts);
  if (!when) return {};
  return {PngChunk{kExif, exif_block(exif_date_time(*when))},
          xmp_chunk(xmp_packet(iso8601_from_calendar(*when)))};
}

}  // namespace ccd
