// The 4.2 program: the same run through the BGI-like interface, with its
// own banner, contrast steps, panel boxes, driver file and end; its screen
// opens only in a mode the adapter really shows and, once open, is cleared
// in place between views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keyboard/scan_codes.h"
#include "program/panel/panel.h"
#include "program/views/views.h"
#include "testkit/screen_watch.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using samples::Kind;

using namespace scan;

bool screen_holds(const TextConsole& console, const std::string& text) {
  std::string all;
  for (int n = 1; n <= kConsoleLines; ++n) all += console.line_text(n);
  return all.find(text) != std::string::npos;
}

TEST(Ccdpic4, BannerAndUsageNameTheEarlierProgram) {
  TestProgram4 prog;
  EXPECT_EQ(prog.run({}), 1);
  EXPECT_EQ(prog.line(1), "SKYFRAME - Version 4.2");
  EXPECT_EQ(prog.machine.console.cell(1, 1).attr, 12);
  EXPECT_EQ(prog.machine.console.cell(1, 5).attr, 2);
  EXPECT_EQ(prog.line(9), "Usage: ccdpic4 <filename> [800] [nomean] [view]");
  EXPECT_EQ(prog.line(16),
            "       ccdpic4 im9999 800 nomean view - (all available options "
            "selected)");
}

TEST(Ccdpic4, RunsWithoutConfigurationAndGivesTheTextScreenBack) {
  TestProgram4 prog;
  prog.machine.files.binary["ccd99"] = {
      samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
  // The text screen as the graphics screen opens, cell by cell.
  std::optional<TextConsole::Saved> before;
  prog.machine.video.add_before_mode_listener([&](uint8_t) {
    if (!before) before = prog.machine.console.save();
  });
  EXPECT_EQ(prog.run({"ccd99"}), 0);
  EXPECT_EQ(prog.machine.video.mode().number, 0x03);
  // closegraph gave that text screen back, cursor and colour included.
  ASSERT_TRUE(before);
  const TextConsole::Saved after = prog.machine.console.save();
  EXPECT_EQ(prog.line(1), "SKYFRAME - Version 4.2");
  EXPECT_EQ(prog.line(12), "Row Count is 576 of 576 rows");
  EXPECT_TRUE(after.text == before->text);
  for (int line = 1; line <= kConsoleLines; ++line)
    for (int column = 1; column <= kConsoleColumns; ++column)
      ASSERT_EQ(prog.machine.console.cell(column, line).attr,
                before->cells[line - 1][column - 1].attr);
  EXPECT_EQ(after.cursor_x, before->cursor_x);
  EXPECT_EQ(after.cursor_y, before->cursor_y);
}

TEST(Ccdpic4, MissingDriverFileEndsAfterTheLoadingReports) {
  TestProgram4 prog;
  prog.machine.files.text.clear();
  prog.machine.files.binary["ccd99"] = {
      samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
  EXPECT_EQ(prog.run({"ccd99"}), 1);
  EXPECT_FALSE(prog.machine.video.mode_set());
  EXPECT_EQ(prog.line(9), "This file has no Data Corruption.");
  EXPECT_TRUE(screen_holds(prog.machine.console,
                           "InitGraph ERROR : Device driver file not found"));
}

TEST(Ccdpic4, DriverFileIsFoundInItsDirectoryFirst) {
  TestProgram4 prog;
  prog.machine.files.text.clear();
  prog.machine.files.text["SVGA256/SVGA256.BGI"] =
      "SVGA256 graphics driver\n2 640 480 5f\n";
  prog.machine.files.text["SVGA256.BGI"] = "something else\n";
  prog.machine.files.binary["ccd99"] = {
      samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
  EXPECT_EQ(prog.run({"ccd99"}), 0);

  TestProgram4 bad;
  bad.machine.files.text["SVGA256.BGI"] = "not a driver\n";
  bad.machine.files.binary["ccd99"] = prog.machine.files.binary["ccd99"];
  EXPECT_EQ(bad.run({"ccd99"}), 1);
  EXPECT_TRUE(screen_holds(bad.machine.console,
                           "InitGraph ERROR : Invalid device driver file"));
}

TEST(BgiDriverFile, NumbersMustBeWholeAndInRange) {
  const std::string sig = "SVGA256 graphics driver\n";
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {sig + "2 640 480 5f\n3 800 600 5C", true},
      {sig + "\n2\t640  480 5f \r\n\n", true},
      {sig + "32767 65535 65535 ff\n", true},
      {sig + "2 640 480 15f\n", false},     // adapter mode past FFh
      {sig + "65538 640 480 5f\n", false},  // mode number past 16 bits
      {sig + "32768 640 480 5f\n", false},
      {sig + "2 66176 480 5f\n", false},  // width past 16 bits
      {sig + "2 640 480 -a1\n", false},   // a sign is no hex digit
      {sig + "-2 640 480 5f\n", false},
      {sig + "+2 640 480 5f\n", false},
      {sig + "2 640 480 0x5f\n", false},
      {sig + "2 640 480\n", false},       // a word missing
      {sig + "2 640 480 5f 7\n", false},  // a word too many
      {sig + "2 640x 480 5f\n", false},
      {sig + "2 640 480 5f\ngarbage\n", false},
      {sig, false},  // no mode at all
      {"SVGA256 graphics driver", false},
      {"not a driver\n2 640 480 5f\n", false},
  };
  for (const auto& c : cases) {
    std::vector<BgiMode> modes;
    EXPECT_EQ(parse_bgi_driver(c.text, modes), c.valid)
        << testing::PrintToString(c.text);
    if (!c.valid) {
      EXPECT_TRUE(modes.empty());
    }
  }
  std::vector<BgiMode> modes;
  ASSERT_TRUE(parse_bgi_driver(sig + "32767 65535 1 ff\n", modes));
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].number, 32767);
  EXPECT_EQ(modes[0].width, 65535);
  EXPECT_EQ(modes[0].height, 1);
  EXPECT_EQ(modes[0].video_mode, 0xFF);
}

TEST(BgiDriverFile, OverlongFileIsAnInvalidDriver) {
  std::string text = "SVGA256 graphics driver\n2 640 480 5f\n";
  for (const size_t size : {size_t{64 * 1024}, size_t{64 * 1024 + 1}}) {
    TestPc machine;
    std::string padded = text + std::string(size - text.size(), '\n');
    machine.files.text["SVGA256.BGI"] = padded;
    BgiInterface bgi(machine.video, machine.files, machine.console);
    int16_t driver = kSvga256Driver, mode = 2;
    bgi.initgraph(&driver, &mode, "SVGA256");
    EXPECT_EQ(bgi.graphresult(), size == 64 * 1024 ? grOk : grInvalidDriver)
        << size;
  }
}

// A flat picture of one grey level with runs of grey 6 and 7 in row 10,
// loaded with "nomean" so that the buffer keeps its values into edit mode;
// row 10 and the exposure level are read just before the screen closes
// (the buffer is freed at the end).
struct EditRun {
  TestProgram4 prog;
  Watch watch{prog.st, prog.out};
  System sys{prog.machine.pc, watch, version_4()};
  pixel_arr row10{};
  uint16_t mean = 0;
  uint16_t expose = 0;

  EditRun(uint8_t grey, const std::vector<uint8_t>& keys) {
    std::vector<uint8_t> file =
        samples::make_flat(Kind::plain, 351937, static_cast<uint8_t>(grey * 4));
    for (int q = 100; q < 110; ++q)
      samples::set_pixel(file, Kind::plain, 10, q, 24);
    for (int q = 200; q < 210; ++q)
      samples::set_pixel(file, Kind::plain, 10, q, 28);
    prog.machine.files.binary["ccd99"] = {file, std::nullopt};
    for (uint8_t scan : keys) prog.machine.keys.extended(scan);
    watch.before_close = [this] {
      row10 = prog.st.pixel_arr_1[10];
      mean = prog.st.mean;
      expose = prog.st.expose;
    };
    run_words(prog.st, sys, {"ccd99", "nomean"});
  }
};

TEST(Ccdpic4, ArrowStepsAreTwoLevels) {
  const EditRun up(20, {kUp});
  EXPECT_EQ(up.row10.pixels[300], 18);
  EXPECT_EQ(up.row10.pixels[105], 4);
  EXPECT_EQ(up.row10.pixels[205], 5);
  EXPECT_EQ(up.row10.pixels[0], 20);
  // The darker runs pull the mean just below 20.
  EXPECT_EQ(up.mean, 19);
  EXPECT_EQ(up.expose, 19 - 2);

  const EditRun down(10, {kDown, kDown, kDown, kDown});
  EXPECT_EQ(down.row10.pixels[300], 18);
  EXPECT_EQ(down.mean, 9);
  EXPECT_EQ(down.expose, 9 + 8);
}

TEST(Ccdpic4, PixelWriteHasNoColumnTestOfItsOwn) {
  TestProgram4 prog;
  prog.machine.files.text["SVGA256.BGI"] =
      "SVGA256 graphics driver\n2 640 480 5f\n";
  prog.st.g_mode = kMode640x480;
  prog.out.open();
  prog.st.x = 639;
  prog.st.y = 3;
  displaypixel(prog.st, prog.bgi, 20);
  EXPECT_EQ(prog.machine.video.pixel(639, 3), 20);
  EXPECT_EQ(prog.st.x, 640);
  displaypixel(prog.st, prog.bgi, 200);
  EXPECT_EQ(prog.st.x, 641);
  EXPECT_EQ(prog.st.whitecount, 1u);
  EXPECT_EQ(prog.st.blackcount, 0u);
  displaypixell(prog.st, prog.bgi, 5);
  EXPECT_EQ(prog.st.x, 643);
  EXPECT_EQ(prog.st.blackcount, 1u);
  // The grey ramp is loaded through the video BIOS after the screen opens.
  EXPECT_EQ(prog.machine.video.palette()[32], (Rgb6{32, 32, 32}));
}

// The panel of a run of a plain file whose name makes a title of n
// characters; drawn once more after the screen is cleared.
struct PanelRun {
  TestProgram4 prog;
  Watch watch{prog.st, prog.out};
  System sys{prog.machine.pc, watch, version_4()};
  explicit PanelRun(const std::string& name, bool wide = false) {
    prog.machine.files.binary[name] = {
        samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
    std::vector<std::string> words{name};
    if (wide) words.push_back("800");
    if (wide)
      prog.machine.files.text["SVGA256.BGI"] =
          "SVGA256 graphics driver\n2 640 480 5f\n3 800 600 5c\n";
    watch.before_close = [this] {
      prog.bgi.cleardevice();
      watch.texts.clear();
      displaymessage(prog.st, sys);
      screen = prog.machine.video.pixels();
      width = prog.machine.video.width();
    };
    run_words(prog.st, sys, words);
  }
  uint8_t at(int x, int y) const { return screen[y * width + x]; }
  std::vector<uint8_t> screen;
  int width = 0;
};

TEST(Ccdpic4, PanelBoxesInTheDefaultFillNoticeFirst) {
  // 24 characters of title text and a 16-character name: 40 in all.
  PanelRun run("ABCDEFGHIJKLMNOP");
  for (int y : {5, 25}) {
    EXPECT_EQ(run.at(50, y), 255);
    EXPECT_EQ(run.at(390, y), 255);
    EXPECT_EQ(run.at(391, y), 0);
    EXPECT_EQ(run.at(49, y), 0);
  }
  EXPECT_EQ(run.at(200, 455), 255);
  EXPECT_EQ(run.at(450, 475), 255);
  EXPECT_EQ(run.at(451, 475), 0);
  EXPECT_EQ(run.at(200, 476), 0);
  ASSERT_GE(run.watch.texts.size(), 2u);
  const auto& last = run.watch.texts.back();
  const auto& before = run.watch.texts[run.watch.texts.size() - 2];
  EXPECT_EQ(before.colour, 71);
  EXPECT_EQ(before.x, 203);
  EXPECT_EQ(last.colour, 68);
  EXPECT_EQ(last.message, "UoSat Oscar 22 CCD File ABCDEFGHIJKLMNOP");

  PanelRun wide("ABCDEFGHIJKLMNOP", true);
  EXPECT_EQ(wide.at(130, 5), 255);
  EXPECT_EQ(wide.at(460, 25), 255);
  EXPECT_EQ(wide.at(461, 25), 0);
  EXPECT_EQ(wide.at(520, 595), 255);
  EXPECT_EQ(wide.at(521, 595), 0);
}

TEST(Ccdpic4, EveryCharacterOfTheNameShows) {
  PanelRun run("A[B]_C");
  // '[' is the 26th character of the title: its cell starts at 70 + 25 * 8.
  int lit = 0;
  for (int y = 12; y < 20; ++y)
    for (int x = 270; x < 278; ++x) lit += run.at(x, y) == 68;
  EXPECT_GT(lit, 0);
}

// A driver file whose mode line names an adapter mode that is missing, or
// one of another size than the line gives, cannot open the screen: the
// run ends on the text screen with the error line and status 1.
TEST(Ccdpic4, ModeTheAdapterCannotShowIsAnOpeningFailure) {
  struct Case {
    const char* mode_line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"2 640 480 77", {"ccd99"}},         // no such adapter mode
      {"2 640 480 13", {"ccd99"}},         // 13h is a 320 x 200 screen
      {"3 800 600 5f", {"ccd99", "800"}},  // 5Fh is a 640 x 480 screen
      {"2 640 480 03", {"ccd99"}},         // the text mode
  };
  for (const Case& c : cases) {
    TestProgram4 prog;
    prog.machine.files.text["SVGA256.BGI"] =
        std::string("SVGA256 graphics driver\n") + c.mode_line + "\n";
    prog.machine.files.binary["ccd99"] = {
        samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
    EXPECT_EQ(prog.run(c.words), 1) << c.mode_line;
    EXPECT_FALSE(prog.machine.video.mode_set()) << c.mode_line;
    EXPECT_EQ(prog.line(9), "This file has no Data Corruption.") << c.mode_line;
    const std::string error =
        "InitGraph ERROR : " + prog.bgi.grapherrormsg(grNotDetected) + ". ";
    EXPECT_TRUE(screen_holds(prog.machine.console, error)) << c.mode_line;
  }
}

// Views, the edit-mode entry and a brightness redraw clear the screen
// without a mode set, which would pass through the text screen and reload
// the default palette: the only mode sets of a run are the opening and the
// closing.
TEST(Ccdpic4, ViewsClearInPlaceWithoutAModeSet) {
  for (const bool wide : {false, true}) {
    TestProgram4 prog;
    prog.machine.files.binary["ccd99"] = {
        samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
    std::vector<uint8_t> modes;
    prog.machine.video.add_before_mode_listener(
        [&](uint8_t mode) { modes.push_back(mode); });
    for (uint8_t scan : {kF5, kF6, kF2, kRight, kF5})
      prog.machine.keys.extended(scan);
    std::vector<std::string> words{"ccd99"};
    if (wide) words.push_back("800");
    EXPECT_EQ(prog.run(words), 0);
    const std::vector<uint8_t> expected{
        static_cast<uint8_t>(wide ? 0x5C : 0x5F), 0x03};
    EXPECT_EQ(modes, expected) << (wide ? "800 x 600" : "640 x 480");
    EXPECT_TRUE(prog.machine.keys.bytes.empty());
  }
}

}  // namespace
}  // namespace ccd::test
