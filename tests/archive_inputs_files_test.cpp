// How the archive tool tells a file that is plainly no picture from one
// that is (by its length and first bytes), and how it splits a list of
// names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "archive/file_sniff.h"
#include "archive/name_list.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using archive::not_a_picture;
using samples::Kind;

std::vector<uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// The first bytes as the tool reads them, and the whole length beside.
std::optional<std::string> judged(const std::vector<uint8_t>& file) {
  return not_a_picture(file.size(), file);
}

TEST(FileSniff, TellsEachKindOfOtherFileAndTakesTheRestAsPictures) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view start;
    const char* reason;  // nullptr: a picture
  };
  const Case cases[] = {
      {"PK\3\4 zip entry"sv, "it starts like a ZIP archive"},
      {"PK\5\6 empty zip"sv, "it starts like a ZIP archive"},
      {"PK\7\x08 spanned"sv, "it starts like a ZIP archive"},
      {"\x1f\x8b\x08\0\0\0"sv, "it starts like a gzip file"},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, "it starts like a PNG picture"},
      {"\xff\xd8\xff\xe0\0\x10JFIF"sv, "it starts like a JPEG picture"},
      {"GIF87a\1\0"sv, "it starts like a GIF picture"},
      {"GIF89a\1\0"sv, "it starts like a GIF picture"},
      {"%PDF-1.4\n%\xe2\xe3\xcf\xd3"sv, "it starts like a PDF document"},
      {"Observations\r\nof 5 March\n"sv, "it is plain text"},
      {"tab\tform\ffeed\n"sv, "it is plain text"},
      {"gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x9b\xb0\n"sv,
       "it is plain text"},
      // DOS text: a Ctrl-Z ends the file, and bytes past 0x7F are the
      // letters of an 8-bit code page (Latin-1, CP437), UTF-8 or not.
      {"READ ME\r\nfiles\r\n\x1a"sv, "it is plain text"},
      {"Gr\xfc\xdf aus K\xf6ln\r\n"sv, "it is plain text"},
      {"\xc9\xcd\xbb\r\n\xba \x81"
       "ber \xba\r\n\xc8\xcd\xbc\x1a"sv,
       "it is plain text"},
      {"a lone \xff byte\n"sv, "it is plain text"},
      {"an overlong \xc0\xaf slash\n"sv, "it is plain text"},
      // Each byte that text never holds makes the file a picture again.
      {"no line end at all"sv, nullptr},
      {"no line end\x1a"sv, nullptr},
      {"a NUL\0 in it\n"sv, nullptr},
      {"an escape \x1b[2J\n"sv, nullptr},
      {"a DEL \x7f\n"sv, nullptr},
      {"a Ctrl-Z \x1a inside\n"sv, nullptr},
      {"two Ctrl-Z at the end\n\x1a\x1a"sv, nullptr},
      // Too short to be any signature: the start of a short picture.
      {"PK\3"sv, nullptr},
      {"\x1f\x8b"sv, nullptr},
      {"GIF88a"sv, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got = judged(bytes_of(c.start));
    EXPECT_EQ(got.value_or("a picture"), c.reason ? c.reason : "a picture")
        << testing::PrintToString(std::string(c.start));
  }
  EXPECT_EQ(judged({}).value_or("a picture"), "it is empty");
}

// A picture file has no signature: its time stamp or header may start like
// one, so a file of a good length is always a picture. Past 4 GiB a length
// is no good one, whatever its lower 32 bits say.
TEST(FileSniff, AGoodLengthIsAlwaysAPicture) {
  const std::vector<uint8_t> gzip_start = bytes_of("\x1f\x8b\x08 text\n");
  struct Case {
    uint64_t size;
    bool picture;
  };
  const Case cases[] = {
      {samples::good_length_short, true},
      {samples::good_length_long, true},
      {samples::good_length_short + 1, false},
      {(uint64_t{1} << 32) + samples::good_length_short, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!not_a_picture(c.size, gzip_start).has_value(), c.picture)
        << c.size;
  EXPECT_FALSE(not_a_picture(samples::good_length_short, {}).has_value());
}

// Only the first bytes count: text that turns to binary later is text, and
// a UTF-8 character cut off by the look-ahead is no fault.
TEST(FileSniff, LooksAtTheFirstBytesOnly) {
  std::vector<uint8_t> text(archive::kTextLookahead - 1, 'x');
  text[10] = '\n';
  text.push_back(0xc3);  // the look-ahead ends inside a character
  text.push_back(0xbc);
  for (int i = 0; i < 100; ++i) text.push_back(0);
  EXPECT_EQ(judged(text).value_or("a picture"), "it is plain text");
  std::vector<uint8_t> late_line(archive::kTextLookahead, 'x');
  late_line.push_back('\n');
  EXPECT_FALSE(judged(late_line).has_value());
  // A Ctrl-Z ends the text only where the file ends, not where the
  // look-ahead does.
  std::vector<uint8_t> ended(archive::kTextLookahead, 'x');
  ended[10] = '\n';
  ended.back() = 0x1a;
  EXPECT_EQ(judged(ended).value_or("a picture"), "it is plain text");
  ended.push_back('x');
  EXPECT_FALSE(judged(ended).has_value());
}

std::vector<uint8_t> read_sample(const std::string& name) {
  std::ifstream in(std::string(CCD_SOURCE_DIR) + "/samples/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A mid-grey picture with noise, of a length that is no good one.
std::vector<uint8_t> grey_noise(Kind kind, uint32_t length, uint32_t seed) {
  std::vector<uint8_t> file = samples::make_flat(kind, length, 0x80, 699800865);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (size_t at = samples::header_length(kind); at < file.size(); ++at)
    file[at] = static_cast<uint8_t>(0x80 + noise(random));
  return file;
}

TEST(FileSniff, TakesTheSamplesAndPicturesOfEveryLengthAsPictures) {
  for (const char* name : {"im920305", "ccd92.act", "ccd99"}) {
    const std::vector<uint8_t> file = read_sample(name);
    ASSERT_FALSE(file.empty()) << name;
    EXPECT_FALSE(judged(file).has_value()) << name;
    // Cut short or made long, the same bytes are still a picture.
    const std::vector<uint8_t> short_one(file.begin(), file.begin() + 5000);
    EXPECT_FALSE(judged(short_one).has_value()) << name << " cut short";
  }
  for (const Kind kind : {Kind::plain, Kind::im, Kind::act})
    for (const uint32_t length : {1000u, 5000u, 200000u, 360000u}) {
      EXPECT_FALSE(judged(grey_noise(kind, length, length)).has_value())
          << "grey noise of " << length;
      samples::SampleSettings settings{.kind = kind, .length = length};
      EXPECT_FALSE(judged(samples::make_picture(settings)).has_value())
          << "a scene of " << length;
    }
}

// Bright scenes: a bar from the first row lifts most pixels past 0x7F,
// where text allows any byte. Judged with their header and without it (the
// pixels alone, as a file cut from its start would be), they stay pictures.
TEST(FileSniff, TakesBrightScenesAsPictures) {
  for (const Kind kind : {Kind::plain, Kind::im, Kind::act})
    for (const uint32_t seed : {1u, 7u, 1234u})
      for (const int step : {30, 63}) {
        const std::vector<uint8_t> file = samples::make_picture(
            {.kind = kind, .seed = seed, .bar_row = 0, .bar_step = step});
        EXPECT_FALSE(judged(file).has_value()) << seed << " +" << step;
        for (const size_t length : {1000u, 5000u, 200000u}) {
          const auto from = file.begin() + samples::header_length(kind);
          const std::vector<uint8_t> pixels(from, from + length);
          EXPECT_FALSE(judged(pixels).has_value())
              << "pixels of " << seed << " +" << step << ", " << length;
        }
      }
}

TEST(NameList, SplitsByNulWhenThereIsOneElseByLineEnd) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a\nb/c\n"sv, {"a", "b/c"}},
      {"a\n\n\nb"sv, {"a", "b"}},
      // A CR before the LF ends the line with it, as DOS wrote lists.
      {"with space\r\nim0160\r\n"sv, {"with space", "im0160"}},
      {"cr\r\r\nlast\r"sv, {"cr\r", "last\r"}},
      {"\r\n\r\n"sv, {}},
      {"nul\r\n\0kept\r\n"sv, {"nul\r\n", "kept\r\n"}},
      {"one\0two\nlines\0\0"sv, {"one", "two\nlines"}},
      {"\0"sv, {}},
      {""sv, {}},
      {"\n\n"sv, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(archive::names_in_list(c.text), c.names)
        << testing::PrintToString(std::string(c.text));
}

}  // namespace
}  // namespace ccd::test
