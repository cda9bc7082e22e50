// The archive tool's files read back by the libraries people read them
// with: its PNG by libpng and its FITS by CFITSIO hold the very pixels
// that ccdpic5 --export writes, for pictures of every kind; and the small
// rules its texts rest on.
#include <fitsio.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_run.h"
#include "archive/contact_sheet.h"
#include "archive/csv_text.h"
#include "archive/json_text.h"
#include "archive/output_files.h"
#include "archive/picture_record.h"
#include "pc/clock/utc_time.h"
#include "program/flow/programs.h"
#include "program/state/version.h"
#include "testkit/host_run.h"
#include "testkit/temp_dir.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

namespace fs = std::filesystem;
using samples::Kind;

// Returns the picture as one grey byte per pixel, top row first, or nothing when libpng fails or
// the size is not 611 x 576. A caller that gets a value can therefore compare two pictures byte by
// byte.
std::optional<std::vector<uint8_t>> png_grey(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return std::nullopt;
  if (image.width != 611 || image.height != 576) return std::nullopt;
  // Set only after the header is read, because that call fills in the file's own format. Asking
  // for plain grey makes libpng convert other formats, so files stored differently still compare
  // by their pixels.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which matches a buffer of 611 * 576 =
  // 351,936 bytes.
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr))
    return std::nullopt;
  return grey;
}

struct FitsPicture {
  std::vector<uint8_t> top_down;  // rows turned back to the picture's order
  std::string date_obs;           // empty when there is none
  std::string row_order;
};

// Reads the picture and two header keys. CFITSIO calls do nothing once the status passed in is an
// error, so a failure at one step is carried along in status and checked once at the end.
std::optional<FitsPicture> fits_grey(const fs::path& path) {
  fitsfile* file = nullptr;
  int status = 0;
  if (fits_open_file(&file, path.c_str(), READONLY, &status))
    return std::nullopt;
  int bitpix = 0, axes_count = 0;
  long axes[2] = {0, 0};
  fits_get_img_param(file, 2, &bitpix, &axes_count, axes, &status);
  FitsPicture picture;
  std::vector<uint8_t> bottom_up(611 * 576);
  // A file that opens well but has another pixel type or size leaves status at 0, so the else
  // branch sets an error itself; an error CFITSIO has already reported is kept.
  if (status == 0 && bitpix == BYTE_IMG && axes[0] == 611 && axes[1] == 576)
    fits_read_img(file, TBYTE, 1, static_cast<LONGLONG>(bottom_up.size()),
                  nullptr, bottom_up.data(), nullptr, &status);
  else
    status = status ? status : BAD_BITPIX;
  char value[FLEN_VALUE] = "";
  // The keys get a status of their own: a missing key leaves its string empty and does not make
  // the whole read fail.
  int missing = 0;
  if (fits_read_key(file, TSTRING, "DATE-OBS", value, nullptr, &missing) == 0)
    picture.date_obs = value;
  // Back to 0, or a missing DATE-OBS would make the next call return at once and ROWORDER would
  // look missing too.
  missing = 0;
  if (fits_read_key(file, TSTRING, "ROWORDER", value, nullptr, &missing) == 0)
    picture.row_order = value;
  // Closed before status is checked, so that a failed read does not leave the file open.
  fits_close_file(file, &status);
  if (status != 0) return std::nullopt;
  for (int line = 0; line < 576; ++line)
    picture.top_down.insert(picture.top_down.end(),
                            bottom_up.begin() + (575 - line) * 611,
                            bottom_up.begin() + (576 - line) * 611);
  return picture;
}

struct KindCase {
  const char* name;
  Kind kind;
  uint32_t length;
  uint32_t unix_time;
  const char* date_obs;  // empty for an implausible or missing stamp
};

// For each kind, the sample is exported once by ccdpic5 and twice by the archive tool, and the
// ccdpic5 pixels are the standard for both of the others.
TEST(ArchiveFiles, PngAndFitsHoldTheExportPixels) {
  // im_short has fewer bytes than the 351,936 pixels of a picture, so the rows it lacks must come
  // out alike in all three exports. The stamp of ccd92.act is exactly 9,615 days, hence midnight;
  // a stamp of 0 must give no date.
  const KindCase cases[] = {
      {"im920305", Kind::im, 351'937, 699'800'865, "1992-03-05T13:07:45"},
      {"ccd92.act", Kind::act, 352'192, 830'736'000, "1996-04-29T00:00:00"},
      {"ccd99", Kind::plain, 351'937, 0, ""},
      {"im_short", Kind::im, 200'000, 699'800'865, "1992-03-05T13:07:45"},
      {"im_zero", Kind::im, 351'937, 0, ""},
  };
  // The samples, the ccdpic5 export and the folder "out" are all named by relative paths, so the
  // current directory has to be the temporary one.
  InTempDir dir;
  const Version& v = version_5();
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    samples::SampleSettings sample;
    sample.kind = c.kind;
    sample.length = c.length;
    sample.unix_time = c.unix_time;
    sample.spikes = 0;
    dir.write(c.name, samples::make_picture(sample));
    const std::string from_5 = std::string(c.name) + ".from5.png";
    const HostRun run5 = run_headless(
        {v.program, v.version_line}, run_ccdpic5,
        {.program_args = {c.name}, .more_options = {"--export=" + from_5}});
    const std::optional<std::vector<uint8_t>> expected = png_grey(from_5);
    ASSERT_TRUE(expected) << run5.errors;
    for (const char* format : {"--format=png", "--format=fits"})
      ASSERT_EQ(archive::run_archive({"export", format, "--to=out", c.name}),
                0);
    // The format's ending is added to the whole name, not put in place of an old one: ccd92.act
    // becomes ccd92.act.png.
    const std::optional<std::vector<uint8_t>> png =
        png_grey(fs::path("out") / (std::string(c.name) + ".png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(*png, *expected);
    const std::optional<FitsPicture> fits =
        fits_grey(fs::path("out") / (std::string(c.name) + ".fits"));
    ASSERT_TRUE(fits);
    // fits_grey turns the rows over whatever ROWORDER says, so this checks the order really
    // stored, and the keyword is checked apart from it.
    EXPECT_EQ(fits->top_down, *expected);
    EXPECT_EQ(fits->date_obs, c.date_obs);
    EXPECT_EQ(fits->row_order, "BOTTOM-UP");
  }
}

// A picture the PNG encoder refuses is not written, and the encoder's own
// reason is what the export fails with.
TEST(ArchiveFiles, AnExportTheEncoderRefusesSaysWhyAndWritesNothing) {
  InTempDir dir;
  Outcome<archive::OutputFolder> folder = archive::OutputFolder::open("out");
  ASSERT_TRUE(folder) << folder.reason();
  archive::PictureRecord record;
  record.name = "no_pixels";  // and no picture
  PngEncoder encoder;
  // Nothing was written to this folder before, so Existing::refuse has no file to object to and
  // the failure has to come from the encoder.
  const Done done = archive::export_one(record, archive::Format::png, *folder,
                                        archive::Existing::refuse, encoder);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.reason(), "the picture has no pixels (0 x 0)");
  EXPECT_FALSE(fs::exists("out/no_pixels.png"));
}

// The reports' lines come whole, as the program writes them, however the
// text screen would wrap them: the verdict's two, the time stamp's three,
// and the row limit's words.
TEST(ArchiveRecord, ReportsKeepTheProgramsWholeLines) {
  const std::string name = "im_a_rather_long_picture_file_name_1234";
  // Neither length is a good one, so both give the verdict. The second also ends the program, and
  // the reports made before that must still be in the record.
  const struct {
    uint32_t length;
    const char* ended;
  } cases[] = {
      {300'000, nullptr},
      {366'630, "File cannot be correctly 'repaired'. Exiting Program"}};
  for (const auto& c : cases) {
    samples::SampleSettings sample;
    sample.length = c.length;
    archive::FileContents contents;
    contents.bytes = samples::make_picture(sample);
    contents.size = contents.bytes.size();
    const archive::PictureRecord r =
        archive::record_of(name, std::move(contents), {});
    EXPECT_EQ(r.length_report,
              (std::vector<std::string>{
                  "This file (IM_A_RATHER_LONG_PICTURE_FILE_NAME_1234) has a "
                  "filesize different to previous formats.",
                  "  Therefore it may, or may not be corrupted when "
                  "displayed."}));
    // The sample leaves its time at the default of SampleSettings, so these lines depend on that
    // default being 699,800,865, which is 29b61d21 in hex.
    EXPECT_EQ(r.stamp_report,
              (std::vector<std::string>{
                  "The Exposure Date and Time obtained from file "
                  "IM_A_RATHER_LONG_PICTURE_FILE_NAME_1234",
                  " in Standard UNIX Format was 29b61d21",
                  "This equates to 5/Mar/92 at 13:07:45 UTC"}));
    // The null pointer is turned into an empty optional first, since a std::string must not be
    // built from one.
    EXPECT_EQ(r.ended,
              c.ended ? std::optional<std::string>(c.ended) : std::nullopt);
  }
}

TEST(ArchiveTexts, JsonStringsAreValidUtf8WithEveryControlByteEscaped) {
  // Some literals are split before "ber" because a hex escape takes every hex digit that follows:
  // in one piece, the b and e would become part of the number.
  const struct {
    std::string in, out;
  } cases[] = {
      {"im920305", "\"im920305\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nnext\ttab", "\"line\\nnext\\ttab\""},
      {"\x1b[2J", "\"\\u001b[2J\""},
      {"\xC3\x9C"
       "ber",
       "\"\xC3\x9C"
       "ber\""},  // UTF-8 stays
      {"\xDC"
       "ber",
       "\"\\u00dc"
       "ber\""},                    // Latin-1 byte
      {"\xC2\x85", "\"\\u0085\""},  // a C1 control in UTF-8
      {"\x7F", "\"\\u007f\""},
  };
  for (const auto& c : cases) EXPECT_EQ(archive::json_string(c.in), c.out);
}

// Each stamp goes out as text and back, and must equal the time computed directly from it. The
// stamps include both ends of the 32-bit range, the last second of 1998 (915,148,799) and noon on
// 29 February 1996 (825,595,200).
TEST(ArchiveTexts, CreationTimeReadsBackToTheCalendarTime) {
  for (const uint32_t stamp :
       {699'800'865u, 662'688'000u, 915'148'799u, 698'803'199u /* 29 Feb */,
        825'595'200u, 0u, 0xFFFF'FFFFu}) {
    const CalendarTime t = utc_from_unix(stamp);
    const std::optional<CalendarTime> back =
        calendar_from_rfc1123(rfc1123_from_unix(stamp));
    ASSERT_TRUE(back) << rfc1123_from_unix(stamp);
    EXPECT_EQ(iso8601_from_calendar(*back), iso8601_from_calendar(t));
  }
  // Only the one written form is read back: refused are an empty text, GMT in place of +0000, an
  // unknown month, hour 25 and a day of one digit.
  for (const char* other :
       {"", "Thu, 05 Mar 1992 13:07:45 GMT", "Thu, 05 Xyz 1992 13:07:45 +0000",
        "Thu, 05 Mar 1992 25:07:45 +0000", "Thu, 5 Mar 1992 13:07:45 +0000"})
    EXPECT_FALSE(calendar_from_rfc1123(other)) << other;
}

// Entries without a time follow in order of name. none_b is put in before none_a, so a sort that
// merely kept their order would fail, and "middle" before "late" shows that times, not names,
// order the rest.
TEST(ArchiveSheet, PicturesWithATimeComeFirstEarliestFirst) {
  std::vector<archive::SheetEntry> entries(5);
  const char* names[] = {"late", "none_b", "early", "none_a", "middle"};
  // Times in this form sort correctly as plain text, since the year comes first and every part has
  // a fixed width.
  const char* times[] = {"1995-01-01T00:00:00Z", "", "1991-06-01T00:00:00Z", "",
                         "1992-03-05T13:07:45Z"};
  for (int i = 0; i < 5; ++i) {
    entries[i].name = names[i];
    entries[i].sort_time = times[i];
    entries[i].has_time = times[i][0] != '\0';
  }
  archive::sort_by_time(entries);
  std::vector<std::string> order;
  for (const auto& e : entries) order.push_back(e.name);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "middle", "late",
                                             "none_a", "none_b"}));
}

TEST(ArchiveCsv, FieldsReadBackAsWrittenAndBrokenTextIsRefused) {
  // Covers what quoting has to protect: commas, quotes, line ends inside a field, and an empty
  // field at the start of a record.
  const std::vector<std::string> fields = {
      "", "plain", "a,b", "say \"hi\"", "two\r\nlines", "end\n", "\"", ","};
  // The last record has no line end and must still be read, which makes three records; the line
  // breaks inside quoted fields must not add more.
  const std::string text =
      archive::csv_record(fields) + archive::csv_record({"x"}) + "last,row";
  EXPECT_EQ(archive::csv_field("a,b"), "\"a,b\"");
  EXPECT_EQ(archive::csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
  const std::optional<archive::CsvRecords> read = archive::parse_csv(text);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 3u);
  EXPECT_EQ((*read)[0], fields);
  EXPECT_EQ((*read)[1], std::vector<std::string>{"x"});
  EXPECT_EQ((*read)[2], (std::vector<std::string>{"last", "row"}));
  // In turn: a quote never closed, a quote inside an unquoted field, and text after a closing
  // quote.
  for (const char* broken : {"\"open", "a\"b,c", "\"quoted\"after"})
    EXPECT_FALSE(archive::parse_csv(broken).has_value()) << broken;
}

}  // namespace
}  // namespace ccd::test
