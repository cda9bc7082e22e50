// The text phase of a run: name test, length verdict, row counter, loading,
// bar detection, statistics and the exposure time stamp.
#include "program/intake/intake.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/machine/argv.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using samples::Kind;

// The start byte and the mask are checked apart because they can come from different parts of one
// path: "IMAGES\CCD99.ACT" takes 370 from its extension and still gets mask 19 from its directory.
struct NameCase {
  const char* name;
  uint32_t startbyte;
  uint16_t mask;
};

// A marker counts at the start of any path part, in either case, and an extension only when it
// matches whole, so "x.actual" stays plain at 37. When both occur, the act extension decides the
// start byte ("imgs/ccd99.act" gives 370), while an act directory counts for nothing.
TEST(NameTest, KindAndMaskFollowTheTokens) {
  const NameCase cases[] = {
      {"ccd99", 37, 0},
      {"im9999", 286, 19},
      {"C:\\PICS\\IM9999", 286, 19},
      {"ccd99.act", 370, 0},
      {"CCD99.DLX", 370, 0},
      {"IMAGES\\CCD99.ACT", 370, 19},
      {"ACT\\IM1", 286, 19},
      {"..", 37, 0},
      {"x.actual", 37, 0},
      {"pic.im", 286, 19},
      // '/' separates like '\'.
      {"samples/im920305", 286, 19},
      {"imgs/ccd99", 286, 19},
      {"imgs/ccd99.act", 370, 19},
      {"/data/ccd92.act", 370, 0},
      {"act/im1", 286, 19},
      {"./ccd99", 37, 0},
      {"a//b/", 37, 0},
      // Only the first 32 characters count: the extension starts at 33.
      {"abcdefghijklmnopqrstuvwxyz123456.act", 37, 0},
      {"abcdefghijklmnopqrstuvwxyz12.act", 370, 0},
      // A marker cut by the 32nd character is no marker.
      {"abcdefghijklmnopqrstuvwxyz1234/im99", 37, 0},
      {"abcdefghijklmnopqrstuvwxyz123/im99", 286, 19},
  };
  for (const NameCase& c : cases) {
    // A new State for each name, so that a start byte or mask set by one case cannot pass for the
    // result of the next.
    State st;
    setstartbyte(st, c.name);
    EXPECT_EQ(st.startbyte, c.startbyte) << c.name;
    EXPECT_EQ(st.mask, c.mask) << c.name;
  }
}

// A program run in the text phase only: special.cfg is missing, so the run
// ends just after loading, with the whole text screen in place.
struct TextRun {
  TestProgram prog;
  // A missing configuration and a refused picture both give 1, so a test that must tell them apart
  // has to read the screen as well.
  int status = 0;
  // error_after is the number of file bytes, header included, that can be read before the read
  // error; without a value the file reads to its end.
  TextRun(const std::string& name, std::vector<uint8_t> bytes,
          std::optional<size_t> error_after = std::nullopt) {
    // Both file tables must be set before run(), which does the whole text phase in one call.
    // Emptying the text files is what takes special.cfg away.
    prog.machine.files.text.clear();
    prog.machine.files.binary[name] = {std::move(bytes), error_after};
    status = prog.run({name});
  }
  // Valid only while the picture is held: after a refusal at the row limit pixel_arr_1 is empty,
  // and this must not be called.
  const pixel_arr& row(int r) const { return prog.st.pixel_arr_1[r]; }
  // Counts the slots that are not 0, not the pixels stored. A file byte below 4 becomes grey level
  // 0 and is missed, so files measured this way need bytes of 4 or more.
  int pixels_in(int r) const {
    int n = 0;
    for (int q = 0; q < kPixelSlots; ++q) n += row(r).pixels[q] != 0;
    return n;
  }
};

TEST(Startup, NoArgumentShowsBannerAndUsage) {
  TestProgram prog;
  EXPECT_EQ(prog.run({}), 1);
  EXPECT_EQ(prog.line(1), "SKYFRAME - Version 5.1");
  // cell() takes the column first and then the line, both counted from 1.
  EXPECT_EQ(prog.machine.console.cell(1, 1).attr, 10);
  EXPECT_EQ(prog.line(9), "Usage: ccdpic5 <filename> [800] [nomean] [view]");
  EXPECT_EQ(prog.machine.console.cell(1, 9).attr, 11);
  EXPECT_EQ(prog.line(16),
            "       ccdpic5 im9999 800 nomean view - (all available options "
            "selected)");
  EXPECT_EQ(prog.machine.console.wherey(), 18);
}

// The words are argv[2] to argv[6]. In the last case "pic" is argv[1] and "a" to "e" fill the five
// option places, so "nomean" at argv[7] is not read and meanflag stays 1. Unknown words such as
// "fast" are passed over, and a repeated "view" changes nothing.
TEST(Startup, OptionWordsAreWordsTwoToSixInAnyCase) {
  const struct {
    std::vector<const char*> words;
    int16_t g_mode;
    uint16_t viewflag, meanflag, msgflagg;
  } cases[] = {
      {{"800"}, 2, 0, 1, 0},  // the file name is no option
      {{"pic", "VIEW", "NoMean"}, 2, 1, 0, 0},
      {{"pic", "800", "fast", "nomsg", "view", "view"}, 3, 1, 1, 1},
      {{"pic", "a", "b", "c", "d", "e", "nomean"}, 2, 0, 1, 0},
  };
  for (const auto& c : cases) {
    State st;
    // read_options is called here without a run, so the starting values are set by hand; the first
    // case shows that it leaves them alone when no option is given.
    st.g_mode = kMode640x480;
    st.meanflag = 1;
    // Fills argv[0], so that the first word of each case lands at argv[1], the place of the file
    // name.
    std::vector<std::string> words{"ccdpic5"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    Argv argv(std::move(words));
    read_options(st, argv.argc(), argv.argv());
    EXPECT_EQ(st.g_mode, c.g_mode) << c.words.size();
    EXPECT_EQ(st.viewflag, c.viewflag) << c.words.size();
    EXPECT_EQ(st.meanflag, c.meanflag) << c.words.size();
    EXPECT_EQ(st.msgflagg, c.msgflagg) << c.words.size();
  }
}

TEST(Startup, BannerColoursItemByItem) {
  TestProgram prog;
  prog.run({});
  const TextConsole& con = prog.machine.console;
  EXPECT_EQ(con.cell(1, 3).attr, 14);  // maker's notice
  EXPECT_EQ(con.cell(1, 5).attr, 12);  // author
  const std::string author = prog.line(5);
  const size_t date = author.find("21st October 1991");
  // Must stop the test here: without a match the position is npos, and the column worked out from
  // it would be meaningless.
  ASSERT_NE(date, std::string::npos);
  // find() counts from 0 and the screen's columns from 1, hence the 1 added.
  EXPECT_EQ(con.cell(static_cast<int>(date) + 1, 5).attr, 14);
  EXPECT_EQ(con.cell(1, 6).attr, 12);  // credit line
}

// This message keeps the name's case as typed, unlike the verdict and the time stamp report, which
// show it in capitals.
TEST(Startup, UnopenableFileNamedAsTyped) {
  TestProgram prog;
  EXPECT_EQ(prog.run({"missing.Im", "view"}), 1);
  EXPECT_EQ(prog.line(10), "Cannot OPEN File missing.Im");
}

TEST(Startup, MissingConfigurationEndsAfterLoading) {
  TextRun run("ccd99", samples::make_flat(Kind::plain, 351937, 40));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.prog.line(14), "Cannot Open Configuration File special.cfg");
  EXPECT_FALSE(run.prog.machine.video.mode_set());
}

// The length must match exactly: one byte to either side of 351937 already gets the other verdict.
// Loading goes on in both cases, so the verdict only informs.
TEST(Verdict, KnownLengthsAreYellowOthersLightBlue) {
  const struct {
    uint32_t length;
    bool good;
  } cases[] = {{351936, false},
               {351937, true},
               {351938, false},
               {352192, true},
               {351717, false}};
  for (const auto& c : cases) {
    TextRun run("ccd99", samples::make_flat(Kind::plain, c.length, 8));
    const TextConsole& con = run.prog.machine.console;
    if (c.good) {
      EXPECT_EQ(run.prog.line(9), "This file has no Data Corruption.");
      EXPECT_EQ(run.prog.line(10),
                "  The Picture will be displayed when this file is loaded.");
      EXPECT_EQ(con.cell(1, 9).attr, 14);
    } else {
      EXPECT_EQ(run.prog.line(9),
                "This file (CCD99) has a filesize different to previous "
                "formats.");
      EXPECT_EQ(run.prog.line(10),
                "  Therefore it may, or may not be corrupted when displayed.");
      EXPECT_EQ(con.cell(1, 9).attr, 9);
    }
    EXPECT_EQ(run.prog.st.ymsg, 11) << c.length;
  }
}

// The counter goes to ymsg + 1 for a plain file and ymsg + 5 for the others, which keep the lines
// between for the time stamp: with ymsg at 11 that is 12 and 16.
TEST(Counter, StandsOnLine12PlainAnd16WithTimeStamp) {
  TextRun plain("ccd99", samples::make_flat(Kind::plain, 351937, 8));
  EXPECT_EQ(plain.prog.line(11), "");
  EXPECT_EQ(plain.prog.line(12), "Row Count is 576 of 576 rows");
  // "Row Count is " takes 13 columns, so column 14 is the first of the three places for the
  // digits.
  EXPECT_EQ(plain.prog.machine.console.cell(14, 12).attr, kNormalAttribute);

  TextRun im("im1", samples::make_flat(Kind::im, 351937, 8, 699800865));
  EXPECT_EQ(im.prog.line(11), "");
  EXPECT_EQ(im.prog.line(15), "");
  EXPECT_EQ(im.prog.line(16), "Row Count is 575 of 576 rows");
}

// A verdict whose first line reaches column 80 wraps, and the report and
// the counter move down with it: ymsg is the line below the verdict, not 11.
TEST(Counter, FollowsAVerdictThatTakesMoreLines) {
  const std::string name22(22, 'c');  // the verdict's first line fills 80
  TextRun exact(name22, samples::make_flat(Kind::plain, 351000, 8));
  EXPECT_EQ(exact.prog.line(9).size(), 80u);
  EXPECT_EQ(exact.prog.line(10), "");
  EXPECT_EQ(exact.prog.line(11),
            "  Therefore it may, or may not be corrupted when displayed.");
  EXPECT_EQ(exact.prog.st.ymsg, 12);
  EXPECT_EQ(exact.prog.line(13), "Row Count is 574 of 576 rows");

  const std::string im_name = "im" + std::string(28, 'x');
  TextRun im(im_name, samples::make_flat(Kind::im, 351000, 8, 699800865));
  EXPECT_EQ(im.prog.line(10), "formats.");
  EXPECT_EQ(im.prog.st.ymsg, 12);
  EXPECT_EQ(im.prog.line(13),
            "The Exposure Date and Time obtained from file IM" +
                std::string(28, 'X'));
  EXPECT_EQ(im.prog.line(15), "This equates to 5/Mar/92 at 13:07:45 UTC");
  EXPECT_EQ(im.prog.line(17), "Row Count is 574 of 576 rows");
}

TEST(Counter, StartsAtZeroRightAligned) {
  // 30 bytes are fewer than the 37 of a plain header, so no pixel is ever stored and the counter
  // keeps its first value.
  TextRun run("ccd99", std::vector<uint8_t>(30, 0));
  EXPECT_EQ(run.prog.line(12), "Row Count is   0 of 576 rows");
}

// The counter stands right-aligned in three places for every width of
// row number: a plain file of whole rows ends its load on the next row.
TEST(Counter, RowNumbersOfEveryWidthRightAligned) {
  const struct {
    int rows;
    const char* line;
  } cases[] = {{7, "Row Count is   7 of 576 rows"},
               {42, "Row Count is  42 of 576 rows"},
               {100, "Row Count is 100 of 576 rows"},
               {287, "Row Count is 287 of 576 rows"}};
  for (const auto& c : cases) {
    // Plain multiplication is right only because the cases stay below row 288, which has 355
    // pixels instead of 611.
    const uint32_t length = kPlainHeader + uint32_t{kRowPixels} * c.rows;
    TextRun run("ccd99", samples::make_flat(Kind::plain, length, 8));
    EXPECT_EQ(run.prog.line(12), c.line) << c.rows << " rows";
  }
}

struct EndCase {
  Kind kind;
  const char* name;
  uint32_t length;
  // Rows count from 0, so this is also the number of complete rows before it; the last row itself
  // may be empty.
  int last_row;
  int pixels_in_last_row;
};

// A whole picture is 575 rows of 611 and one of 355, or 351,680 bytes. A plain file of 351937
// bytes has 351,900 after its header, so 220 are left over for row 576. With 351717 bytes nothing
// is left, yet the loader has already moved on to row 576.
TEST(Loader, WhereLoadingEndsPerKind) {
  const EndCase cases[] = {
      {Kind::plain, "ccd99", 351937, 576, 220},
      {Kind::im, "im9999", 351937, 575, 582},
      {Kind::act, "ccd99.act", 351937, 575, 498},
      {Kind::plain, "ccd99", 352192, 576, 475},
      {Kind::im, "im9999", 352192, 576, 226},
      {Kind::act, "ccd99.act", 352192, 576, 142},
      {Kind::plain, "ccd99", 351717, 576, 0},
  };
  for (const EndCase& c : cases) {
    TextRun run(c.name, samples::make_flat(c.kind, c.length, 200));
    EXPECT_EQ(run.prog.st.p, c.last_row) << c.name << " " << c.length;
    EXPECT_EQ(run.pixels_in(c.last_row), c.pixels_in_last_row) << c.length;
    // The row before the last must be complete, or bytes were lost at the change of row.
    EXPECT_EQ(run.pixels_in(c.last_row - 1), c.last_row - 1 == 288 ? 355 : 611);
    EXPECT_EQ(run.row(c.last_row - 1).pixels[0], 50);  // 200 div 4
    EXPECT_EQ(run.row(c.last_row - 1).number, c.last_row - 1);
  }
}

// Row 288 ends after slot 354, and the very next byte must open row 289. The two marked bytes
// differ, 252 / 4 = 63 and 248 / 4 = 62, so a shift by one pixel shows at once. Slots past a row's
// width stay 0.
TEST(Loader, ShortRow288AndTheByteAfterIt) {
  std::vector<uint8_t> file = samples::make_flat(Kind::plain, 351937, 4);
  samples::set_pixel(file, Kind::plain, 288, 354, 252);
  samples::set_pixel(file, Kind::plain, 289, 0, 248);
  TextRun run("ccd99", file);
  EXPECT_EQ(run.pixels_in(288), 355);
  EXPECT_EQ(run.row(288).pixels[354], 63);
  EXPECT_EQ(run.row(288).pixels[355], 0);
  EXPECT_EQ(run.row(289).pixels[0], 62);
  EXPECT_EQ(run.row(0).pixels[611], 0);
}

TEST(Loader, NoHeaderByteReachesThePicture) {
  // All pixels are 0 and all header bytes 0xFF, so a single header byte taken for a pixel would
  // make the sum differ from 0.
  std::vector<uint8_t> file = samples::make_flat(Kind::act, 2000, 0);
  for (size_t i = 0; i < 370; ++i) file[i] = 0xFF;
  TextRun run("a.act", file);
  EXPECT_EQ(run.prog.st.sum, 0u);
  EXPECT_EQ(run.pixels_in(0), 0);
  // mi is one less than the number of pixels stored: 1630 bytes follow the header, which gives
  // 1629.
  EXPECT_EQ(run.prog.st.mi, 2000 - 370 - 1);
}

TEST(Loader, ReadErrorKeepsRowsLoaded) {
  TextRun run("ccd99", samples::make_flat(Kind::plain, 351937, 40),
              37 + 611 * 10 + 5);
  EXPECT_EQ(run.prog.st.p, 10);
  EXPECT_EQ(run.pixels_in(9), 611);
  EXPECT_EQ(run.pixels_in(10), 5);
  EXPECT_EQ(run.pixels_in(11), 0);
  // The message lands where the counter left the cursor, after its digits.
  EXPECT_EQ(run.prog.line(12), "Row Count is  10File Error s");
  // The run went on to the configuration file.
  EXPECT_EQ(run.prog.line(15), "Cannot Open Configuration File special.cfg");
}

// Completing row 599 is what triggers the refusal: 599 rows of 611 and one of 355 are 366,344
// bytes, plus a header of 37, 286 or 370. One byte less leaves row 599 at 610 pixels, and the
// picture is kept.
TEST(RowLimit, SixHundredRowsAreRefusedAtTheExactLength) {
  const struct {
    Kind kind;
    const char* name;
    uint32_t refused;
  } cases[] = {{Kind::plain, "ccd99", 366381},
               {Kind::im, "im1", 366630},
               {Kind::act, "x.act", 366714}};
  for (const auto& c : cases) {
    // The loader's limit in bytes must not come before the row limit for any kind, or the refusal
    // could not be reached.
    EXPECT_LE(c.refused, kMostBytesLoaded) << c.name;
    TextRun refused(c.name, samples::make_flat(c.kind, c.refused, 8));
    EXPECT_EQ(refused.status, 1);
    // A refused run holds no picture any more, so its rows cannot be looked at.
    EXPECT_FALSE(refused.prog.st.pixel_arr_1);
    const int counter_line = c.kind == Kind::plain ? 12 : 16;
    EXPECT_EQ(refused.prog.line(counter_line), "Row Count is 600 of 576 rows");
    EXPECT_EQ(refused.prog.line(counter_line + 2),
              "File cannot be correctly 'repaired'.");
    EXPECT_EQ(refused.prog.line(counter_line + 3), "Exiting Program");

    TextRun kept(c.name, samples::make_flat(c.kind, c.refused - 1, 8));
    EXPECT_EQ(kept.prog.st.p, 599) << c.name;
    EXPECT_EQ(kept.pixels_in(598), 611);
    EXPECT_EQ(kept.pixels_in(599), 610);
  }
}

// A plain file whose rows are all black but for the given rows, each filled
// to the given grey-level sum.
std::vector<uint8_t> rows_with_sums(
    const std::vector<std::pair<int, int>>& sums) {
  std::vector<uint8_t> file = samples::make_flat(Kind::plain, 351937, 0);
  for (const auto& [row, sum] : sums) {
    // The short row has fewer pixels to spread the sum over; writing 611 there would run into row
    // 289.
    const int width = row == 288 ? 355 : 611;
    for (int q = 0; q < width; ++q) {
      // Spreads the remainder over the first pixels so that the sum is exact: 5000 over 611 pixels
      // gives 112 pixels of 9 and 499 of 8. A grey level must not pass 63, which limits a full row
      // to 38,493 and the short row to 22,365.
      const int grey = sum / width + (q < sum % width ? 1 : 0);
      // Times 4, because the loader divides each byte by 4.
      samples::set_pixel(file, Kind::plain, row, q,
                         static_cast<uint8_t>(grey * 4));
    }
  }
  return file;
}

// The partner of a bar is the row 288 further on, so 100 gives 388 and 287 gives 575, while 300
// would need row 588 and gets 0. With only row 1 bright, the jump found is the fall from row 1 to
// row 2: two rows end at byte 1259, the third at 1870.
TEST(Bar, JumpOfMoreThan4096MarksTheFirstBarOnly) {
  const struct {
    std::vector<std::pair<int, int>> sums;
    uint16_t linenum_1;
    uint16_t linenum_2;
  } cases[] = {
      {{{100, 4096}}, 0, 0},
      {{{100, 4097}}, 100, 388},
      // A drop counts like a rise.
      {{{0, 9000}, {1, 9000}, {2, 9000}, {3, 4903}}, 3, 291},
      // Rows 0 and 1 of a plain file are read before 1500 bytes.
      {{{1, 5000}}, 2, 290},
      {{{0, 8000}}, 0, 0},
      // Only the first jump counts, even if a later one is larger.
      {{{50, 5000}, {120, 30000}}, 50, 338},
      // Row 289 is compared with row 287, never with the short row.
      {{{288, 20000}}, 0, 0},
      {{{287, 6000}, {288, 6000}, {289, 6000}}, 287, 575},
      // A bar in the second field has no partner row.
      {{{300, 6000}}, 300, 0},
  };
  for (const auto& c : cases) {
    TextRun run("ccd99", rows_with_sums(c.sums));
    EXPECT_EQ(run.prog.st.linenum_1, c.linenum_1) << c.sums.front().first;
    EXPECT_EQ(run.prog.st.linenum_2, c.linenum_2) << c.sums.front().first;
  }
}

// With the longer header two rows end at byte 286 + 1222 = 1508, past the 1500 that a plain file
// reaches only in row 2, so row 1 is already compared. Its sum of 611 x 10 = 6110 is over the 4096
// limit.
TEST(Bar, ImFileTestsFromRow1) {
  std::vector<uint8_t> file = samples::make_flat(Kind::im, 351937, 0);
  for (int q = 0; q < 611; ++q) samples::set_pixel(file, Kind::im, 1, q, 40);
  TextRun run("im1", file);
  EXPECT_EQ(run.prog.st.linenum_1, 1);
}

// The loader counts every pixel it stores, its byte divided by 4, and the
// mean is the integer quotient over the pixels stored.
TEST(Statistics, MeanIsTheSumOverThePixelsStored) {
  // fudge is 31 less the mean, so it runs from 31 for a black picture down to -32 at the highest
  // mean, 63. For {40, 80, 0} the levels 10, 20 and 0 add up to 30, and over 3 pixels the mean is
  // 10.
  const struct {
    std::vector<uint8_t> data;  // the bytes after the header
    uint16_t mean;
    int16_t fudge;
  } cases[] = {
      {std::vector<uint8_t>(10, 40), 10, 21},
      {{252, 252}, 63, -32},
      {{180}, 45, -14},
      {{40, 80, 0}, 10, 21},
      {{4, 4, 0, 0, 0}, 0, 31},  // 2 over 5 pixels
      {{7, 7, 7}, 1, 30},        // each byte divided before it is added
      {std::vector<uint8_t>(samples::full_picture_bytes, 255), 63, -32},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file(kPlainHeader + c.data.size(), 0);
    std::ranges::copy(c.data, file.begin() + kPlainHeader);
    TextRun run("ccd99", file);
    EXPECT_EQ(run.prog.st.mi + 1, static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(run.prog.st.mean, c.mean) << c.data.size();
    EXPECT_EQ(run.prog.st.fudge, c.fudge) << c.data.size();
    EXPECT_EQ(run.prog.st.expose, c.mean) << c.data.size();
  }
}

// No pixel is stored, so there is nothing to divide by; the mean must come out as 0 and fudge as
// 31.
TEST(Statistics, FileNoLongerThanItsHeaderHasMeanZero) {
  TextRun run("im5", samples::make_flat(Kind::im, 286, 0));
  EXPECT_EQ(run.prog.st.mean, 0);
  EXPECT_EQ(run.prog.st.fudge, 31);
}

TEST(TimeStamp, ReportOnThreeLinesAndPanelText) {
  std::vector<uint8_t> file = samples::make_flat(Kind::im, 351937, 40);
  // The stamp is stored with its lowest byte first from byte 0 of an im file: 21 1D B6 29 reads as
  // 0x29b61d21, which is 699800865 seconds after the start of 1970.
  file[0] = 0x21;
  file[1] = 0x1D;
  file[2] = 0xB6;
  file[3] = 0x29;
  TextRun run("im9999", file);
  EXPECT_EQ(run.prog.line(12),
            "The Exposure Date and Time obtained from file IM9999");
  EXPECT_EQ(run.prog.line(13), " in Standard UNIX Format was 29b61d21");
  EXPECT_EQ(run.prog.line(14), "This equates to 5/Mar/92 at 13:07:45 UTC");
  EXPECT_EQ(run.prog.machine.console.cell(1, 14).attr, 11);
  // The panel's text is kept apart from the report's line: it has two leading spaces, two between
  // date and time, and no "UTC".
  EXPECT_STREQ(run.prog.st.datetime.data(), "  5/Mar/92  13:07:45");
}

TEST(TimeStamp, ActFileCarriesItAtByte80) {
  TextRun run("x.act", samples::make_flat(Kind::act, 352192, 40, 699800865));
  EXPECT_EQ(run.prog.line(13), " in Standard UNIX Format was 29b61d21");
  EXPECT_EQ(run.prog.line(16), "Row Count is 576 of 576 rows");
}

// The limits are tested to the second on both sides: 662688000 is the first second of 1991 and
// 915148800 the first of 1999. An implausible stamp changes the report's third line only; the
// panel text still gets the date.
TEST(TimeStamp, PlausibleYearsAre1991To1998) {
  const struct {
    uint32_t value;
    const char* third_line;
    const char* panel;
  } cases[] = {
      {662688000, "This equates to 1/Jan/91 at 00:00:00 UTC",
       "  1/Jan/91  00:00:00"},
      {662687999, "Missing or Invalid Timestamp Detected",
       "  31/Dec/90  23:59:59"},
      {915148799, "This equates to 31/Dec/98 at 23:59:59 UTC",
       "  31/Dec/98  23:59:59"},
      {915148800, "Missing or Invalid Timestamp Detected",
       "  1/Jan/99  00:00:00"},
      {699354000, "This equates to 29/Feb/92 at 09:00:00 UTC",
       "  29/Feb/92  09:00:00"},
      {825570303, "This equates to 29/Feb/96 at 05:05:03 UTC",
       "  29/Feb/96  05:05:03"},
  };
  for (const auto& c : cases) {
    TestPc machine;
    State st;
    // get_date writes below the place held in State, so the test sets what a two-line verdict
    // would leave. The third line then stands at 11 + 3 = 14.
    st.xmsg = 1;
    st.ymsg = 11;
    IntakeReport report;
    get_date(st, machine.pc, c.value, report);
    EXPECT_EQ(screen_line(machine.console, 14), c.third_line);
    EXPECT_STREQ(st.datetime.data(), c.panel);
    // Must stop the test when no stamp was reported, since the next lines read through it.
    ASSERT_TRUE(report.stamp);
    EXPECT_EQ(report.stamp->lines[2], c.third_line);
    EXPECT_EQ(report.stamp->plausible,
              std::string_view(c.third_line).starts_with("This"));
  }
}

// A stamp of zero is still reported, its number as a bare "0" without padding. Files of 9 and 89
// bytes already hold the four stamp bytes at 0 and at 80, yet get no report, and datetime stays
// empty.
TEST(TimeStamp, ZeroFieldAndTooShortFiles) {
  TextRun zero("im1", samples::make_flat(Kind::im, 5000, 40, 0));
  EXPECT_EQ(zero.prog.line(13), " in Standard UNIX Format was 0");
  EXPECT_EQ(zero.prog.line(14), "Missing or Invalid Timestamp Detected");

  TextRun short_im("im1", std::vector<uint8_t>(9, 0x21));
  EXPECT_EQ(short_im.prog.line(12), "");
  EXPECT_EQ(short_im.prog.st.datetime[0], '\0');
  TextRun short_act("a.act", std::vector<uint8_t>(89, 0x21));
  EXPECT_EQ(short_act.prog.line(13), "");

  TextRun plain("ccd99", samples::make_flat(Kind::plain, 5000, 40));
  EXPECT_EQ(plain.prog.line(12).substr(0, 9), "Row Count");
  EXPECT_EQ(plain.prog.st.datetime[0], '\0');
}

// The stored name is in capitals and ends after 39 characters; the rest of a longer name is
// dropped, not wrapped or refused.
TEST(FileName, LongNamesKeepTheirFirst39Characters) {
  const std::string name(45, 'a');
  TextRun run(name, samples::make_flat(Kind::plain, 100, 0));
  EXPECT_EQ(std::string(run.prog.st.filename.data()), std::string(39, 'A'));
}

// Control bytes of a file name are characters on the text screen: each shows
// as its glyph in one cell, and none moves the cursor.
TEST(FileName, ControlBytesShowAsCharactersAndNeverMoveTheCursor) {
  const std::string name = "a\rb\nc\x1b[2J\x08\x07";
  // Capitals change letters only; the control bytes between them stay as they are.
  const std::string shown = "A\rB\nC\x1b[2J\x08\x07";

  TestProgram missing;
  EXPECT_EQ(missing.run({name}), 1);
  EXPECT_EQ(missing.line(10), "Cannot OPEN File " + name);
  EXPECT_EQ(missing.line(11), "");
  // One line below the message: the line break in the name must not have added another.
  EXPECT_EQ(missing.machine.console.wherey(), 11);

  TextRun verdict(name, samples::make_flat(Kind::plain, 1000, 8));
  EXPECT_EQ(verdict.prog.line(9), "This file (" + shown +
                                      ") has a filesize different to previous "
                                      "formats.");
  EXPECT_EQ(verdict.prog.line(10),
            "  Therefore it may, or may not be corrupted when displayed.");

  const std::string im_name = "im\n\rxx";
  TextRun stamp(im_name, samples::make_flat(Kind::im, 1000, 8));
  EXPECT_EQ(stamp.prog.line(12),
            "The Exposure Date and Time obtained from file IM\n\rXX");
  // Only the first 28 characters are compared, because the number after them depends on the sample
  // maker's default time.
  EXPECT_EQ(stamp.prog.line(13).substr(0, 28), " in Standard UNIX Format was");
}

}  // namespace
}  // namespace ccd::test
