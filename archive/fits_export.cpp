#include "archive/fits_export.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "archive/archive_version.h"
#include "archive/fits_library.h"
#include "pc/clock/utc_time.h"
#include "support/escaped_message.h"

namespace ccd::archive {
namespace {

constexpr size_t kFitsBlock = 2880;
// The characters of a string value one header card holds.
constexpr size_t kCardText = 68;

// A FITS header holds printable ASCII alone. Any other byte of a file name
// (UTF-8, a byte of no character set, a control byte) is written as \xHH,
// as messages show control bytes, and a backslash as \\, so that the name
// can be told back byte for byte. The quote and the ampersand are written
// as \xHH too: readers differ on a doubled quote and on a last ampersand
// in the CONTINUE cards of a long name.
std::string header_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    if (byte == '\\')
      out += "\\\\";
    else if (byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '&')
      out += ch;
    else
      append_hex_escape(byte, out);
  }
  return out;
}

class FitsWriter {
 public:
  explicit FitsWriter(const FitsLibrary& fits) : fits_(fits) {
    // CFITSIO keeps the addresses of memory_ and memory_size_ and updates both as the buffer
    // grows, so the writer must not move; deleting the copy operations rules out moves too.
    fits_.create_memfile(&file_, &memory_, &memory_size_, kFitsBlock * 64,
                         std::realloc, &status_);
  }
  // finish sets file_ to null, so that the file is not closed twice. The buffer remains the
  // caller's after closing, hence the free.
  ~FitsWriter() {
    int ignored = 0;
    if (file_ != nullptr) fits_.close_file(file_, &ignored);
    std::free(memory_);
  }
  FitsWriter(const FitsWriter&) = delete;
  FitsWriter& operator=(const FitsWriter&) = delete;

  void image(const GreyPicture& picture) {
    long axes[2] = {static_cast<long>(picture.width),
                    static_cast<long>(picture.height)};
    fits_.create_img(file_, BYTE_IMG, 2, axes, &status_);
  }
  void text(const char* key, const std::string& value, const char* comment) {
    std::string copy = header_text(value);
    fits_.write_key(file_, TSTRING, key, copy.data(), comment, &status_);
  }
  // A text that may be longer than one card holds (68 characters): carried
  // on in CONTINUE cards, under the LONGSTRN keyword that names their
  // convention for readers (fitsverify warns without it). The escaped text
  // holds no quote, so its length is what the card holds of it.
  void long_text(const char* key, const std::string& value,
                 const char* comment) {
    const std::string escaped = header_text(value);
    if (escaped.size() > kCardText) fits_.write_key_longwarn(file_, &status_);
    fits_.write_key_longstr(file_, key, escaped.c_str(), comment, &status_);
  }
  void number(const char* key, long value, const char* comment) {
    fits_.write_key(file_, TLONG, key, &value, comment, &status_);
  }
  void logical(const char* key, bool value, const char* comment) {
    int flag = value ? 1 : 0;
    fits_.write_key(file_, TLOGICAL, key, &flag, comment, &status_);
  }
  // FITS counts rows from the bottom: the picture's last line goes first.
  void pixels(const GreyPicture& picture) {
    std::vector<uint8_t> bottom_up(picture.pixels.size());
    for (uint32_t line = 0; line < picture.height; ++line)
      std::copy_n(
          picture.pixels.begin() + line * picture.width, picture.width,
          bottom_up.begin() + (picture.height - 1 - line) * picture.width);
    fits_.write_img(file_, TBYTE, 1, static_cast<LONGLONG>(bottom_up.size()),
                    bottom_up.data(), &status_);
  }
  // DATASUM and CHECKSUM as the FITS checksum convention has them, but
  // with comments of fixed words: the library's own call dates them, and
  // the same picture is to give the same file on every run. The header is
  // summed with CHECKSUM at zeros, DATASUM in place; each sum is taken of
  // what was flushed.
  void checksums() {
    text("CHECKSUM", "0000000000000000", "HDU checksum");
    text("DATASUM", "0", "data unit checksum");
    unsigned long data_sum = 0, hdu_sum = 0;
    fits_.flush_file(file_, &status_);
    fits_.get_chksum(file_, &data_sum, &hdu_sum, &status_);
    // "&" keeps the card's comment.
    fits_.modify_key_str(file_, "DATASUM", std::to_string(data_sum).c_str(),
                         "&", &status_);
    fits_.flush_file(file_, &status_);
    fits_.get_chksum(file_, &data_sum, &hdu_sum, &status_);
    char encoded[17] = "";
    fits_.encode_chksum(hdu_sum, 1, encoded);
    fits_.modify_key_str(file_, "CHECKSUM", encoded, "&", &status_);
  }

  Outcome<std::vector<uint8_t>> finish() {
    LONGLONG head = 0, data = 0, end = 0;
    fits_.get_hduaddrll(file_, &head, &data, &end, &status_);
    fits_.close_file(file_, &status_);
    file_ = nullptr;
    if (status_ != 0) {
      char reason[FLEN_STATUS] = "";
      fits_.get_errstatus(status_, reason);
      return Failure{std::string("FITS: ") + reason};
    }
    // The buffer grows in large steps and may be longer than the file, so only whole blocks up to
    // the end are copied: an end of 5761 gives 8640, while 5760 stays as it is.
    const size_t used =
        (static_cast<size_t>(end) + kFitsBlock - 1) / kFitsBlock * kFitsBlock;
    const auto* bytes = static_cast<const uint8_t*>(memory_);
    return std::vector<uint8_t>(bytes, bytes + std::min(used, memory_size_));
  }

 private:
  const FitsLibrary& fits_;
  fitsfile* file_ = nullptr;
  void* memory_ = nullptr;
  size_t memory_size_ = 0;
  int status_ = 0;
};

void describe(FitsWriter& fits, const PictureRecord& r) {
  fits.text("ROWORDER", "BOTTOM-UP", "first row stored is the picture's last");
  fits.text("TELESCOP", "UoSat Oscar 22", "satellite");
  fits.text("INSTRUME", "CCD camera", "");
  fits.text("ORIGIN", kArchiveProgram, "written by");
  fits.text("CREATOR", archive_version_line(), "program and version");
  fits.long_text("FILENAME", r.name, "picture file as named");
  fits.number("FILELEN", static_cast<long>(r.size),
              "[byte] picture file length");
  fits.text("CCDKIND", kind_name(r.kind), "file kind: im, act or plain");
  fits.number("HEADLEN", r.header, "[byte] header length of the kind");
  fits.logical("GOODLEN", r.good_length, "file has a known good length");
  fits.number("ROWSREAD", r.rows, "rows loaded of 576");
  if (!r.bar_rows.empty())
    fits.number("BARROW1", r.bar_rows[0], "bar row in the first field");
  if (r.bar_rows.size() > 1)
    fits.number("BARROW2", r.bar_rows[1], "bar row in the second field");
  fits.number("MEANGREY", r.mean, "mean grey level of 0 to 63 (bytes / 4)");
  if (r.stamp && r.plausible) {
    fits.text("DATE-OBS", iso8601_from_calendar(utc_from_unix(*r.stamp)),
              "exposure time from the file's time stamp");
    fits.text("TIMESYS", "UTC", "time scale of DATE-OBS");
  }
}

}  // namespace

Outcome<std::vector<uint8_t>> encode_fits(const PictureRecord& record) {
  const Outcome<const FitsLibrary*> library = load_fits();
  if (!library) return library.failure();
  FitsWriter fits(**library);
  fits.image(record.picture);
  describe(fits, record);
  fits.pixels(record.picture);
  fits.checksums();
  return fits.finish();
}

// Without the library the answer is true: encode_fits then fails before it makes a writer.
bool fits_runs_in_parallel() {
  const Outcome<const FitsLibrary*> library = load_fits();
  return !library || (*library)->is_reentrant() != 0;
}

}  // namespace ccd::archive
