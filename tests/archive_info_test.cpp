// The forms of `info` from the one field table: JSON Lines as they always
// were, CSV records by the same fields, --fields picking them; and how the
// archive tool tells a file that is already there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/info_fields.h"
#include "archive/info_lines.h"
#include "archive/output_files.h"
#include "testkit/temp_dir.h"

namespace ccd::test {
namespace {

archive::PictureRecord stamped_record() {
  archive::PictureRecord r;
  r.name = "dir/im920305";
  r.size = 351'937;
  r.sha256 = "ab01";
  r.kind = FileKind::im;
  r.kind_from = "im920305";
  r.header = 286;
  r.good_length = true;
  r.length_report = {"first", "  second"};
  r.rows = 576;
  r.bar_rows = {150, 438};
  r.mean = 20;
  r.stamp = 699'800'865;
  r.plausible = true;
  r.stamp_report = {"a", "b", "c"};
  return r;
}

archive::PictureRecord unstamped_record() {
  archive::PictureRecord r;
  r.name = "rows600";
  r.size = 366'481;
  r.sha256 = "cd02";
  r.header = 37;
  r.length_report = {"other"};
  r.rows = 600;
  r.ended = "File cannot be correctly 'repaired'. Exiting Program";
  return r;
}

archive::FieldList all_fields() { return *archive::pick_fields({}); }

// The lines JSON Lines readers already take: every field, in this order,
// ended only where it is set.
TEST(InfoForms, JsonLinesKeepTheirFieldsAndOrder) {
  EXPECT_EQ(
      archive::info_json(stamped_record(), all_fields()),
      "{\"name\":\"dir/im920305\",\"size\":351937,\"sha256\":\"ab01\","
      "\"kind\":\"im\",\"kind_from\":\"im920305\",\"header\":286,"
      "\"length\":\"good\",\"length_report\":[\"first\",\"  second\"],"
      "\"rows\":576,\"bar_rows\":[150,438],\"mean\":20,\"stamp\":699800865,"
      "\"stamp_hex\":\"29b61d21\",\"exposure\":\"1992-03-05T13:07:45Z\","
      "\"plausible\":true,\"stamp_report\":[\"a\",\"b\",\"c\"]}\n");
  EXPECT_EQ(
      archive::info_json(unstamped_record(), all_fields()),
      "{\"name\":\"rows600\",\"size\":366481,\"sha256\":\"cd02\","
      "\"kind\":\"plain\",\"kind_from\":null,\"header\":37,"
      "\"length\":\"other\",\"length_report\":[\"other\"],\"rows\":600,"
      "\"bar_rows\":[],\"mean\":0,\"stamp\":null,\"stamp_hex\":null,"
      "\"exposure\":null,\"plausible\":false,\"stamp_report\":[],"
      "\"ended\":\"File cannot be correctly 'repaired'. Exiting Program\"}\n");
}

TEST(InfoForms, CsvWritesEachTypeByTheMapping) {
  EXPECT_EQ(archive::info_csv_header(all_fields()),
            "name,size,sha256,kind,kind_from,header,length,length_report,"
            "rows,bar_rows,mean,stamp,stamp_hex,exposure,plausible,"
            "stamp_report,ended\r\n");
  EXPECT_EQ(archive::info_csv(stamped_record(), all_fields(),
                              archive::CsvTexts::as_they_are),
            "dir/im920305,351937,ab01,im,im920305,286,good,\"first\n  "
            "second\",576,150 438,20,699800865,29b61d21,1992-03-05T13:07:45Z,"
            "true,\"a\nb\nc\",\r\n");
  EXPECT_EQ(archive::info_csv(unstamped_record(), all_fields(),
                              archive::CsvTexts::as_they_are),
            "rows600,366481,cd02,plain,,37,other,other,600,,0,,,,false,,"
            "File cannot be correctly 'repaired'. Exiting Program\r\n");
}

// A name's control bytes are written as they are to files and pipes, and
// escaped for a terminal; the line breaks between report lines are the
// record's own.
TEST(InfoForms, CsvTextsOnATerminalHaveTheirControlBytesEscaped) {
  archive::PictureRecord r = stamped_record();
  r.name = "im\x1b[2J\n\xC2\x85";
  r.stamp_report = {"IM\x1b[2J", "\xC3\xA9"};
  const archive::FieldList fields =
      *archive::pick_fields({"name", "stamp_report"});
  const struct {
    archive::CsvTexts texts;
    std::string record;
  } cases[] = {
      {archive::CsvTexts::as_they_are,
       "\"im\x1b[2J\n\xC2\x85\",\"IM\x1b[2J\n\xC3\xA9\"\r\n"},
      {archive::CsvTexts::escaped,
       "im\\x1B[2J\\n\\xC2\\x85,\"IM\\x1B[2J\n\xC3\xA9\"\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(archive::info_csv(r, fields, c.texts), c.record);
}

TEST(InfoForms, FieldsArePickedInTheOrderGivenAndUnknownOnesRefused) {
  const struct {
    std::vector<std::string> names;
    std::vector<std::string_view> picked;  // empty: refused
  } cases[] = {
      {{"stamp", "name"}, {"stamp", "name"}},
      {{"ended", "ended", "size"}, {"ended", "size"}},
      {{"name", "Name"}, {}},
      {{"stamp,name"}, {}},
  };
  for (const auto& c : cases) {
    const Outcome<archive::FieldList> fields = archive::pick_fields(c.names);
    ASSERT_EQ(fields.ok(), !c.picked.empty()) << c.names[0];
    if (!fields) {
      EXPECT_NE(fields.reason().find("unknown field"), std::string::npos);
      continue;
    }
    std::vector<std::string_view> names;
    for (const archive::InfoField* field : *fields)
      names.push_back(field->name);
    EXPECT_EQ(names, c.picked);
  }
}

// The shared writer says only that the file is there; the archive tool
// names its own option, or keeps the file without a word where asked to.
TEST(InfoForms, AnExistingFileIsToldWithTheArchiveToolsOwnOption) {
  InTempDir dir;
  Outcome<archive::OutputFolder> folder = archive::OutputFolder::open("out");
  ASSERT_TRUE(folder) << folder.reason();
  const std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};
  const std::vector<uint8_t> new_bytes = {'n', 'e', 'w'};
  ASSERT_TRUE(archive::write_file(*folder, "x.png", archive::Existing::refuse,
                                  old_bytes));
  const Done refused = archive::write_file(
      *folder, "x.png", archive::Existing::refuse, new_bytes);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.reason(),
            "out/x.png: the file exists (--force replaces it)");
  EXPECT_EQ(refused.failure().kind, FailureKind::file_exists);
  EXPECT_TRUE(archive::write_file(*folder, "x.png", archive::Existing::keep,
                                  new_bytes));
  std::ifstream file("out/x.png", std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(kept, "old");
}

}  // namespace
}  // namespace ccd::test
