// The export of the loaded picture: whole runs of the real programs on the
// real host with --export, the PNG read back by libpng's simplified reader
// and its texts by pngcheck, and the rules for the file it goes to.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock/utc_time.h"
#include "picture_files/picture_export.h"
#include "program/flow/programs.h"
#include "program/intake/intake.h"
#include "testkit/host_run.h"
#include "testkit/recording_sink.h"
#include "testkit/temp_dir.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

namespace fs = std::filesystem;
using samples::Kind;

constexpr int kWidth = 611;
// These are the 288 lines of each field woven together: rows 0 to 287 on the even lines and rows
// 289 to 576 on the odd ones, so the size stays 611 x 576 however short the file is.
constexpr int kHeight = 576;

// Runs ccdpic5 headless with the picture name as its one argument; the export options go to the
// host, not to the program. File names are taken from the current directory, so a test that reads
// or writes files makes its InTempDir first.
HostRun run_5(std::vector<std::string> options, std::string picture,
              std::string keys = {}) {
  const Version& v = version_5();
  return run_headless({v.program, v.version_line}, run_ccdpic5,
                      {.program_args = {std::move(picture)},
                       .keys = std::move(keys),
                       .more_options = std::move(options)});
}

// A picture as libpng's simplified reader gives it, with the format the
// file itself declares.
struct ReadBack {
  uint32_t width = 0, height = 0;
  // Holds the format read from the file's own header, not the one the pixels were converted to, so
  // a test can tell whether the file was grey from the start.
  uint32_t format = 0;
  std::vector<uint8_t> grey;
};

// Gives nothing when the file cannot be opened or is no complete PNG, so callers assert the result
// before they use it.
std::optional<ReadBack> read_grey(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return std::nullopt;
  // The declared format must be copied here, before the next line replaces it with the wanted
  // output format; otherwise the check for 8-bit grey would hold for a colour file too.
  ReadBack back{image.width, image.height, image.format, {}};
  image.format = PNG_FORMAT_GRAY;
  // PNG_IMAGE_SIZE works from image.format, so the format has to be set first. With one grey byte
  // per pixel it comes to width * height.
  back.grey.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for tightly packed rows, which is what lets callers index the
  // result as y * width + x.
  if (!png_image_finish_read(&image, nullptr, back.grey.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return back;
}

// Every byte value, low two bits included, spread over the file.
std::vector<uint8_t> patterned_file(Kind kind, uint32_t length,
                                    uint32_t unix_time) {
  // Because 97 is odd, the values run through all 256 bytes before they repeat within a stretch of
  // 611. A byte 611 places on differs by 97 * 611 + 1 = 59,268, which is 132 modulo 256, so pixels
  // taken one row's length off are noticed.
  std::vector<uint8_t> file(length);
  for (uint32_t i = 0; i < length; ++i)
    file[i] = static_cast<uint8_t>(i * 97u + i / 611u + 13u);
  // The stamp goes in after the pattern, which would otherwise overwrite it.
  samples::put_unix_time(file, kind, unix_time);
  return file;
}

// The file byte that line y, column x of the picture shows: first-field
// row y / 2 on even lines, second-field row 289 + y / 2 on odd ones; 0
// where the file ends first.
uint8_t expected_pixel(const std::vector<uint8_t>& file, Kind kind, int x,
                       int y) {
  const int row = y % 2 == 0 ? y / 2 : 289 + y / 2;
  const size_t at = samples::data_offset(kind, row, x);
  // The length is checked before the read, so a file shorter than its header gives an expected
  // picture of zeros only.
  return at < file.size() ? file[at] : 0;
}

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Collects what the command writes to standard output. Its exit status is dropped and a pipe that
// cannot be opened gives an empty string, so tests ask have_pngcheck() first.
std::string command_output(const std::string& command) {
  std::string text;
  // The deleter is pclose and not fclose, since a popen stream also has a child process to wait
  // for; unique_ptr does not call it for a null pipe.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"),
                                             pclose);
  if (!pipe) return text;
  char buffer[4096];
  size_t got = 0;
  // fread may return less than a full buffer, so just the bytes it got are appended; 0 means the
  // end or an error.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    text.append(buffer, got);
  return text;
}

bool have_pngcheck() {
  // The shell's own "command -v" returns 0 when it finds the program, so pngcheck itself is not
  // run here.
  return std::system("command -v pngcheck >/dev/null 2>&1") == 0;
}

// --------------------------------------------------------------- pixels

struct WeaveCase {
  const char* what;
  // The run is given the name and no kind, so this must be the kind the program itself arrives at;
  // it decides the offsets at which the bytes are expected.
  Kind kind;
  const char* name;
  uint32_t length;
};

TEST(Export, EveryPixelIsTheFileByteTheWeavePutsThere) {
  // 37 + 175,968 + 100 = 176,105 bytes. The file stops inside row 288, which no line shows: the
  // even lines are all there and every odd line is expected to be 0.
  const uint32_t in_row_288 = 37 + 288 * 611 + 100;
  // The lengths put the end of the file in either field, between them, past the last row and
  // before the first pixel: 200 bytes do not even fill the im header of 286, and a full-size
  // picture of zeros is still expected.
  const WeaveCase cases[] = {
      {"plain, good length, ends in row 576", Kind::plain, "ccd99", 351'937},
      {"plain, reaches row 576 with 475 pixels", Kind::plain, "ccd1", 352'192},
      {"im, ends in row 575", Kind::im, "im920305", 351'937},
      {"im, reaches row 576", Kind::im, "im2", 352'192},
      {"act, reaches row 576", Kind::act, "ccd3.act", 352'192},
      {"plain, stops in row 288", Kind::plain, "ccd4", in_row_288},
      {"act, second field partly", Kind::act, "ccd5.dlx", 250'001},
      {"im, first field partly", Kind::im, "im6", 90'000},
      {"plain, rows past 576", Kind::plain, "ccd7", 360'000},
      {"im, header only", Kind::im, "im8", 200},
  };
  for (const WeaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new directory, as an out.png left by the case before would make the export
    // refuse to write.
    InTempDir dir;
    const std::vector<uint8_t> file =
        patterned_file(c.kind, c.length, samples::default_unix_time);
    dir.write(c.name, file);
    const HostRun run = run_5({"--export=out.png"}, c.name);
    // No special.cfg: the run ends after loading, with a note about it.
    EXPECT_EQ(run.status, 1);
    // The errors are not empty in these runs, so the test looks just for the words of a failed
    // export.
    EXPECT_EQ(run.errors.find("cannot export"), std::string::npos)
        << run.errors;
    const std::optional<ReadBack> back = read_grey("out.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, PNG_FORMAT_GRAY);  // 8-bit grey, no alpha
    ASSERT_EQ(back->width, kWidth);
    ASSERT_EQ(back->height, kHeight);
    // Every differing pixel is counted but only the first three are reported, as a shifted picture
    // could otherwise print up to 351,936 failures.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (back->grey[y * kWidth + x] != expected_pixel(file, c.kind, x, y) &&
            ++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
  }
}

// What each program calls the picture: its own name, the whole name as
// typed in the program's upper-cased form (however long; the panel's copy
// is cut to 39 characters), and the exposure time as the text screen
// states it, none for a file without a plausible one. The long path is
// read as an im file as the desktop's --kind=name has it read.
TEST(PictureName, AsTheProgramsNameThePictureAndItsTime) {
  // These are 51 characters, more than the 39 the panel keeps, so the case tells the whole name
  // from the cut one.
  const std::string long_path =
      "/home/someone/pictures/uosat 22/1992/march/im920305";
  struct Case {
    bool version_4;
    // Stands in for the host's choice of kind; where it is empty, the program goes by the picture
    // itself.
    std::string_view kind;
    std::string typed;
    std::vector<uint8_t> file;
    PictureName named;
  };
  const Case cases[] = {
      {false,
       "im",
       long_path,
       samples::make_flat(Kind::im, 351937, 40, samples::default_unix_time),
       {"ccdpic5", "/HOME/SOMEONE/PICTURES/UOSAT 22/1992/MARCH/IM920305",
        "5/Mar/92 13:07:45 UTC"}},
      {true,
       "",
       "pics/ccd99",
       samples::make_flat(Kind::plain, 351937, 40),
       {"ccdpic4", "PICS/CCD99", ""}},
      {false,
       "",
       "im1",
       samples::make_flat(Kind::im, 5000, 40, 0),
       {"ccdpic5", "IM1", ""}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    // A generic lambda, because the two test programs are different types. The sink, the kind and
    // the file must all be in place before run(), which loads the picture and hands its name to
    // the sink.
    const auto run = [&](auto& prog) {
      prog.machine.pc.picture_sink = &sink;
      prog.machine.pc.kind_name = c.kind;
      prog.machine.files.binary[c.typed] = {c.file, std::nullopt};
      prog.run({c.typed});
      return std::string(prog.st.filename.data());
    };
    TestProgram prog_5;
    TestProgram4 prog_4;
    const std::string panel_name = c.version_4 ? run(prog_4) : run(prog_5);
    // Loading must report the picture exactly once; the assertion also guards the names[0] below.
    ASSERT_EQ(sink.names.size(), 1u) << c.typed;
    EXPECT_EQ(sink.names[0].program, c.named.program) << c.typed;
    EXPECT_EQ(sink.names[0].file, c.named.file) << c.typed;
    EXPECT_EQ(sink.names[0].time, c.named.time) << c.typed;
    // For the long path the panel's copy ends in "/1992/MA", its 39th character, while the sink
    // received all 51. A shorter name is the same in both.
    EXPECT_EQ(panel_name, c.named.file.substr(0, 39)) << c.typed;
  }
}

TEST(Export, PixelsStopWhereAReadErrorStopsLoading) {
  const std::vector<uint8_t> file =
      patterned_file(Kind::act, 300'000, samples::default_unix_time);
  // The expected picture is built from the first 250,000 bytes alone. The other 50,000 are in the
  // file with their pattern, so a byte taken from beyond the error differs from the expected 0
  // unless it is 0 itself.
  const std::vector<uint8_t> read(file.begin(), file.begin() + 250'000);
  TestProgram prog;
  RecordingSink sink;
  // Without this the sink would get the name and the texts but no pixels, as the next test shows.
  sink.pixels_wanted = true;
  prog.machine.pc.picture_sink = &sink;
  // The second value is the number of bytes that can be read before the error; the other tests
  // give nullopt for a file that reads to its end.
  prog.machine.files.binary["ccd.act"] = {file, 250'000};
  prog.run({"ccd.act"});
  ASSERT_EQ(sink.calls, 1);
  // The size is asserted first, since the loops below index the whole picture.
  ASSERT_EQ(sink.picture.pixels.size(), size_t{kWidth} * kHeight);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      wrong += sink.picture.pixels[y * kWidth + x] !=
               expected_pixel(read, Kind::act, x, y);
  EXPECT_EQ(wrong, 0);
}

// A sink that leaves pixels_wanted alone is still called once and still gets the texts; only the
// pixel array stays empty.
TEST(Export, NoPixelsUnlessWanted) {
  TestProgram prog;
  RecordingSink sink;
  prog.machine.pc.picture_sink = &sink;
  prog.machine.files.binary["ccd99"] = {samples::make_flat(Kind::plain, 999, 5),
                                        std::nullopt};
  prog.run({"ccd99"});
  ASSERT_EQ(sink.calls, 1);
  EXPECT_TRUE(sink.picture.pixels.empty());
  ASSERT_FALSE(sink.texts.empty());
  EXPECT_EQ(sink.texts[0].keyword, "Title");
  EXPECT_EQ(sink.texts[0].text, "ccd99");  // as typed, not upper-cased
}

// ---------------------------------------------------------------- texts

TEST(ExportTexts, ReadBackByPngcheck) {
  if (!have_pngcheck()) GTEST_SKIP() << "pngcheck is not installed";
  InTempDir dir;
  // Without the im header of 286 bytes, 351,651 bytes remain: 575 rows of 611 and 326 bytes over,
  // hence 575 rows loaded. The second bar row expected is 150 + 288 = 438.
  samples::SampleSettings settings;  // im, 351,937 bytes, bar row 150
  dir.write("im920305", samples::make_picture(settings));
  ASSERT_EQ(run_5({"--export=out.png"}, "im920305").status, 1);
  // The command runs in the temporary directory, so the plain name out.png reaches the exported
  // file. The comparison drops everything from the last space on.
  const std::string texts = command_output("pngcheck -t out.png");
  // The compression figure that follows depends on the encoder.
  EXPECT_EQ(texts.substr(0, texts.rfind(" ")),
            "File: out.png (" + std::to_string(fs::file_size("out.png")) +
                " bytes)\n"
                "Title:\n    im920305\n"
                "Source:\n    UoSat Oscar 22 CCD camera\n"
                "Software:\n    ccdpic5 5.1\n"
                "Creation Time:\n    Thu, 05 Mar 1992 13:07:45 +0000\n"
                "Comment:\n"
                "    File kind: im, header of 286 bytes\n"
                "    Length: 351937 bytes, a known good length\n"
                "    Rows loaded: 575 of 576\n"
                "    Bar rows: 150 and 438\n"
                "    Mean grey level: 20 of 63 (file bytes divided by 4)\n"
                // The exposure time as XMP (the eXIf chunk is no text).
                "XML:com.adobe.xmp:\n"
                "    (no translated keyword, 428 bytes of UTF-8 text)\n"
                "OK: out.png (611x576, 8-bit grayscale, non-interlaced,");
}

// The Comment and Creation Time of other files, as pngcheck shows them.
TEST(ExportTexts, CreationTimeOnlyForAPlausibleStamp) {
  if (!have_pngcheck()) GTEST_SKIP() << "pngcheck is not installed";
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // Texts that must and must not occur anywhere in pngcheck's output; the order does not matter.
    std::vector<std::string> present, absent;
  };
  const uint32_t leap_day_1996 = 825'552'000;
  // At 300,000 bytes an act file holds (300,000 - 370) / 611 = 490 whole rows, so row 300 of the
  // second field is loaded.
  std::vector<uint8_t> bar_in_second_field =
      samples::make_flat(Kind::act, 300'000, 40, leap_day_1996);
  // One full row of 200 on a ground of 40 makes a bar in the second field alone. The expected "Bar
  // rows: 300" ends in a newline to show that no second row is named after it.
  for (int x = 0; x < kWidth; ++x)
    samples::set_pixel(bar_in_second_field, Kind::act, 300, x, 200);
  // The grey levels are the extremes of the divided scale: 0 / 4 = 0 and 255 / 4 = 63. The stamp
  // 915,148,800 is the first second of 1999, and the file of 9 bytes ends long before its 286-byte
  // header does.
  const Case cases[] = {
      {"ccd99",
       samples::make_flat(Kind::plain, 351'936, 0),
       {"File kind: plain, header of 37 bytes",
        "Length: 351936 bytes, different to the known good lengths (may be "
        "corrupted)",
        "Rows loaded: 576 of 576", "Bar rows: none found",
        "Mean grey level: 0 of 63"},
       {"Creation Time"}},
      {"im0",
       samples::make_flat(Kind::im, 351'937, 255, 0),
       {"Mean grey level: 63 of 63"},
       {"Creation Time"}},  // a zero stamp is no date
      {"im1999",
       samples::make_flat(Kind::im, 351'937, 8, 915'148'800),
       {"Title:\n    im1999\n"},
       {"Creation Time"}},  // 1 January 1999 is judged implausible
      {"ccd.act",
       std::move(bar_in_second_field),
       {"Creation Time:\n    Thu, 29 Feb 1996 00:00:00 +0000",
        "File kind: act, header of 370 bytes", "Bar rows: 300\n",
        "Rows loaded: 490 of 576"},
       {}},
      {"im5", samples::make_flat(Kind::im, 9, 0), {}, {"Creation Time"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InTempDir dir;
    dir.write(c.name, c.file);
    ASSERT_EQ(run_5({"--export=out.png"}, c.name).status, 1);
    const std::string texts = command_output("pngcheck -t out.png");
    for (const std::string& text : c.present)
      EXPECT_NE(texts.find(text), std::string::npos) << text << "\n" << texts;
    for (const std::string& text : c.absent)
      EXPECT_EQ(texts.find(text), std::string::npos) << text << "\n" << texts;
  }
}

TEST(ExportTexts, SnapshotsCarrySoftwareTitleAndCreationTime) {
  if (!have_pngcheck()) GTEST_SKIP() << "pngcheck is not installed";
  InTempDir dir;
  dir.write("im920305", samples::make_picture({}));
  // ccdpic4 needs this driver file to reach its graphics screen, and the 640 x 480 in it is the
  // size expected of the snapshot. The stream is a temporary, so the file is closed and complete
  // before the run starts.
  std::ofstream(dir.path() / "SVGA256.BGI")
      << "SVGA256 graphics driver\n2 640 480 5f\n";
  const Version& v = version_4();
  const HostRun shown = run_headless(
      {v.program, v.version_line}, run_ccdpic4,
      {.program_args = {"im920305"}, .snapshot_dir = dir.path() / "shots"});
  // No keys are given, and one snapshot is expected; the assertion protects the snapshots[0]
  // below.
  ASSERT_EQ(shown.snapshots.size(), 1u);
  const std::string texts =
      command_output("pngcheck -t " + shown.snapshots[0].string());
  // Searched for as one piece, so the three texts must follow each other directly in this order,
  // with no Source text between them as an export has.
  const std::string wanted =
      "Title:\n    im920305\n"
      "Software:\n    ccdpic4 4.2\n"
      "Creation Time:\n    Thu, 05 Mar 1992 13:07:45 +0000\n";
  EXPECT_NE(texts.find(wanted), std::string::npos) << texts;
  // The Comment about the file's contents belongs to the export, not to a snapshot of the screen.
  EXPECT_EQ(texts.find("Comment"), std::string::npos) << texts;
  EXPECT_NE(texts.find("640x480, 8-bit palette"), std::string::npos) << texts;
}

// The text chunks before the picture data as libpng reads them: keyword,
// text, and whether the chunk is an iTXt one.
struct ReadText {
  std::string keyword, text;
  bool international;
};

// libpng reports an error by jumping back to the setjmp, and the function then returns false. The
// vector, the file and the libpng structures belong to the caller, so the jump passes over none of
// them and the caller can still release them.
bool read_text_chunks(png_structp png, png_infop info, FILE* file,
                      std::vector<ReadText>& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  // Reads the chunks up to the first picture data and no further, so a text written after the
  // pixels would not be listed.
  png_read_info(png, info);
  // The array set here belongs to info; the loop copies the strings out before text_chunks_of
  // destroys it.
  png_textp texts = nullptr;
  const int n = png_get_text(png, info, &texts, nullptr);
  // libpng keeps the length of an iTXt text in itxt_length and leaves text_length at 0, so the
  // right field must be chosen by the compression value or the text would come out empty.
  for (int i = 0; i < n; ++i)
    out.push_back({texts[i].key,
                   std::string(texts[i].text,
                               texts[i].compression == PNG_ITXT_COMPRESSION_NONE
                                   ? texts[i].itxt_length
                                   : texts[i].text_length),
                   texts[i].compression == PNG_ITXT_COMPRESSION_NONE});
  return true;
}

// An error and a file without texts both give an empty list, so callers assert that it is not
// empty.
std::vector<ReadText> text_chunks_of(const fs::path& path) {
  std::vector<ReadText> out;
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "rb"), fclose);
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // With a null png this gives null as well, and png_destroy_read_struct accepts null pointers, so
  // one call at the end covers each way through.
  png_infop info = png_create_info_struct(png);
  if (file && png && info && !read_text_chunks(png, info, file.get(), out))
    out.clear();
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

// A UTF-8 file name reads back as typed from an iTXt chunk; a name that is
// no UTF-8 keeps its bytes in a tEXt chunk.
TEST(ExportTexts, TitleAsTypedInUtf8OrAsItsBytes) {
  // The first two names hold the same letter, as the two UTF-8 bytes C3 9C and as the single byte
  // DC. The literals are split because "be" would otherwise be read as more hex digits of the
  // escape.
  const std::string names[] = {
      "im\xC3\x9C"
      "ber",
      "im\xDC"
      "ber",
      "im9"};
  // Goes with names by index. A name in plain ASCII needs no iTXt chunk, so the third is false.
  const bool international[] = {true, false, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    InTempDir dir;
    dir.write(names[i], samples::make_flat(Kind::im, 1000, 9));
    ASSERT_EQ(run_5({"--export=out.png"}, names[i]).status, 1);
    const std::vector<ReadText> texts = text_chunks_of("out.png");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].keyword, "Title");
    EXPECT_EQ(texts[0].text, names[i]);
    EXPECT_EQ(texts[0].international, international[i]);
    // The choice is made for each text by itself: a title in iTXt does not move the other texts
    // there.
    for (size_t k = 1; k < texts.size(); ++k)
      EXPECT_FALSE(texts[k].international) << texts[k].keyword;
  }
}

// Control bytes of a name reach no reader raw: they are written as \xHH,
// in tEXt and iTXt alike, and pngcheck accepts the file.
TEST(ExportTexts, ControlBytesOfTheNameAreWrittenEscaped) {
  struct Case {
    std::string name, title;
    bool international;
  };
  // The escapes do not decide the chunk: a name with the letter C3 9C stays iTXt, one without it
  // is tEXt. The control character C2 9B is valid UTF-8, yet both its bytes are escaped, as is the
  // lone 9B.
  const Case cases[] = {
      {"im\x1b]0;x\x07", "im\\x1B]0;x\\x07", false},
      {"im\x7f\tb", "im\\x7F\\x09b", false},
      {"im\xC3\x9C\x1b", "im\xC3\x9C\\x1B", true},
      {"im\x9b"
       "31m",
       "im\\x9B31m", false},
      {"im\xC3\x9C\xC2\x9b", "im\xC3\x9C\\xC2\\x9B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    InTempDir dir;
    dir.write(c.name, samples::make_flat(Kind::im, 1000, 9));
    ASSERT_EQ(run_5({"--export=out.png"}, c.name).status, 1);
    const std::vector<ReadText> texts = text_chunks_of("out.png");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, c.title);
    EXPECT_EQ(texts[0].international, c.international);
    // The checks through libpng above run everywhere; only this second opinion depends on pngcheck
    // being installed.
    if (have_pngcheck()) {
      EXPECT_EQ(std::system("pngcheck -qt out.png >/dev/null"), 0);
    }
  }
}

// The dates cover the epoch, a leap day, the last second of a year and the largest 32-bit stamp.
// 0xFFFFFFFF must come out in 2106; taken as a signed number it would be -1, the last second of
// 1969.
TEST(ExportTexts, Rfc1123DatesInUtc) {
  EXPECT_EQ(rfc1123_from_unix(0), "Thu, 01 Jan 1970 00:00:00 +0000");
  EXPECT_EQ(rfc1123_from_unix(699'800'865), "Thu, 05 Mar 1992 13:07:45 +0000");
  EXPECT_EQ(rfc1123_from_unix(825'552'000), "Thu, 29 Feb 1996 00:00:00 +0000");
  EXPECT_EQ(rfc1123_from_unix(915'148'799), "Thu, 31 Dec 1998 23:59:59 +0000");
  EXPECT_EQ(rfc1123_from_unix(662'688'000), "Tue, 01 Jan 1991 00:00:00 +0000");
  EXPECT_EQ(rfc1123_from_unix(0xFFFFFFFFu), "Sun, 07 Feb 2106 06:28:15 +0000");
}

// ----------------------------------------------------- the target file

TEST(ExportFile, AnExistingFileIsKeptAndNothingElseHappens) {
  InTempDir dir;
  dir.write("im920305", samples::make_picture({}));
  dir.write("out.png", {'k', 'e', 'e', 'p'});
  // The target is claimed before the program starts, so the refusal also comes before any text is
  // printed and before the snapshot directory is made.
  const HostRun run =
      run_5({"--export=out.png", "--snapshot=shots"}, "im920305");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors,
            "ccdpic5: cannot export the picture to 'out.png': the file "
            "exists (--export-force replaces it)\n");
  EXPECT_EQ(run.plain_console, "");  // the program never ran
  EXPECT_EQ(read_whole("out.png"), "keep");
  EXPECT_FALSE(fs::exists("shots"));
  // Just the picture and the old out.png: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2);
}

TEST(ExportFile, ForceReplacesItAndTheRunGoesOn) {
  InTempDir dir;
  dir.write("im920305", samples::make_picture({}));
  // With this file ccdpic5 finds its graphics mode 5f and goes on past loading, so the run has no
  // note to print and the errors can be compared with an empty string.
  dir.write("special.cfg", {'V', 'G', 'A', ' ', '5', 'f', '\n'});
  dir.write("out.png", {'o', 'l', 'd'});
  const HostRun run =
      run_5({"--export=out.png", "--export-force"}, "im920305", "F6");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.plain_console.find("Mode Entered as 0x5f"), std::string::npos);
  const std::optional<ReadBack> back = read_grey("out.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, kWidth);
  // The picture, special.cfg and the replaced out.png; a leftover temporary file would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 3);
}

TEST(ExportFile, UnwritablePlacesGiveStatusTwoAndChangeNothing) {
  InTempDir dir;
  dir.write("im920305", samples::make_picture({}));
  // A regular file used as a directory in "plain/out.png", which gives the reason "Not a
  // directory".
  dir.write("plain", {'x'});
  fs::create_directory("locked");
  // Reading and searching stay allowed but creating a file does not, so only the export into the
  // directory can fail.
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string path, reason;
  };
  std::vector<Case> cases = {
      {"missing/out.png", "No such file or directory"},
      {"plain/out.png", "Not a directory"},
      {"locked", "Is a directory"},  // which no --export-force replaces
  };
  // Permissions bind only those who are not root.
  if (geteuid() != 0) cases.push_back({"locked/out.png", "Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each place is tried without and with force, and both must give the same message: force
    // replaces an existing file but does not get round any of these reasons.
    for (const char* force : {"--export", "--export-force"}) {
      std::vector<std::string> options{"--export=" + c.path};
      if (std::string(force) == "--export-force") options.push_back(force);
      const HostRun run = run_5(options, "im920305");
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.errors, "ccdpic5: cannot export the picture to '" + c.path +
                                "': " + c.reason + "\n");
      EXPECT_EQ(run.plain_console, "");
    }
  }
  // Neither the failed exports nor their temporary files may leave anything, here or in the
  // current directory, which still holds the picture, plain and locked.
  EXPECT_TRUE(fs::is_empty("locked"));
  EXPECT_EQ(read_whole("plain"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 3);
  fs::permissions("locked", fs::perms::owner_all);
}

// A device given as the target is written into and stays a device, also
// for root, who could otherwise rename a file over it.
TEST(ExportFile, ForcedExportToADeviceWritesIntoIt) {
  InTempDir dir;
  dir.write("im920305", samples::make_picture({}));
  // /dev/full opens normally and refuses each write, so the failure comes from writing and not
  // from claiming the target.
  const HostRun full =
      run_5({"--export=/dev/full", "--export-force"}, "im920305");
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.errors,
            "ccdpic5: cannot export the picture to '/dev/full': No space left "
            "on device\n");
  const HostRun null =
      run_5({"--export=/dev/null", "--export-force"}, "im920305");
  EXPECT_EQ(null.status, 1);
  // The missing special.cfg still puts a note in the errors, so only the absence of an export
  // message is checked.
  EXPECT_EQ(null.errors.find("export"), std::string::npos) << null.errors;
  // A rename over the device would have left a regular file under its name; S_ISCHR shows that
  // both are still character devices.
  struct stat info {};
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

// A file that appears between the claim and the write is not replaced
// either, and the temporary file goes.
TEST(ExportFile, NameTakenMeanwhileIsNotReplaced) {
  InTempDir dir;
  const GreyPicture picture{2, 1, {7, 9}};
  {
    // The claim succeeds because late.png does not exist yet. It does not reserve the name, so
    // write() has to find out for itself that the file has appeared since. The block ends the
    // target's life before the directory is counted.
    Outcome<PictureExport> target = PictureExport::claim("late.png", false, 1);
    ASSERT_TRUE(target) << target.reason();
    dir.write("late.png", {'m', 'i', 'n', 'e'});
    const Done written = target->write(picture, {});
    ASSERT_FALSE(written);
    // The caller tells it by its kind and says how to replace it.
    EXPECT_EQ(written.failure().kind, FailureKind::file_exists);
    EXPECT_EQ(written.reason(), "the file exists");
  }
  EXPECT_EQ(read_whole("late.png"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
  {
    // The same existing file again, now claimed with force: both the claim and the write must
    // succeed.
    Outcome<PictureExport> target = PictureExport::claim("late.png", true, 1);
    ASSERT_TRUE(target) << target.reason();
    const Done written = target->write(picture, {{"Title", "t"}});
    EXPECT_TRUE(written) << written.reason();
  }
  const std::optional<ReadBack> back = read_grey("late.png");
  ASSERT_TRUE(back);
  // The two grey values come back as 7 and 9, so the encoder neither scales them nor changes their
  // order.
  EXPECT_EQ(back->grey, (std::vector<uint8_t>{7, 9}));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

TEST(ExportFile, OptionNeedsAFileName) {
  // The test makes no picture file, since the empty name alone must end the run with status 2. The
  // message is searched for, not compared, so that other text may stand around it.
  const HostRun run = run_5({"--export="}, "im920305");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("option '--export' needs a file name"),
            std::string::npos);
}

}  // namespace
}  // namespace ccd::test
