// The first views of a run of ccdpic5 for each choice of option words, the
// start-up exposure adjustment, the panel held back by "nomsg", and the
// end of a run back on the empty text screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/keyboard/scan_codes.h"
#include "testkit/host_run.h"
#include "testkit/screen_watch.h"
#include "testkit/temp_dir.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using samples::Kind;

// A flat picture of mean 45 (bytes of 180) with, in row 20, three pixels
// of 40 and three of 5 balanced by nine of 60 so that the mean stays 45.
// Each group is wider than a spike, so the enhancement keeps it.
std::vector<uint8_t> mean_45_picture() {
  auto file = samples::make_flat(
      Kind::plain,
      samples::header_length(Kind::plain) + samples::full_picture_bytes, 180);
  for (int q = 100; q < 103; ++q)
    samples::set_pixel(file, Kind::plain, 20, q, 160);
  for (int q = 200; q < 203; ++q)
    samples::set_pixel(file, Kind::plain, 20, q, 20);
  for (int q = 300; q < 309; ++q)
    samples::set_pixel(file, Kind::plain, 20, q, 240);
  return file;
}

// The stored value and the screen pixel of columns 50 (a 45), 101 (a 40)
// and 201 (a 5) of row 20, at the end of the run.
struct RowTwenty {
  std::vector<int> stored, shown;
};

struct WatchedRun {
  TestProgram prog;
  Watch watch{prog.st, prog.out};
  System sys{prog.machine.pc, watch, version_5()};
  int status = 0;
  RowTwenty end;

  WatchedRun(std::vector<std::string> words, const std::vector<int16_t>& keys) {
    prog.machine.files.binary["ccd99"] = {mean_45_picture(), std::nullopt};
    for (const int16_t scan : keys)
      prog.machine.keys.extended(static_cast<uint8_t>(scan));
    watch.before_close = [this] {
      for (const int q : {50, 101, 201}) {
        end.stored.push_back(prog.st.at(20).pixels[q]);
        end.shown.push_back(
            prog.machine.video.pixel(static_cast<uint16_t>(65 + q), 40));
      }
    };
    words.insert(words.begin(), "ccd99");
    status = run_words(prog.st, sys, words);
  }

  // The coloured texts on the view label's first line and the notice's
  // first line, and the panel's first label, in the order written.
  std::vector<std::string> labels() const {
    std::vector<std::string> seen;
    for (const Watch::Text& t : watch.texts)
      if (t.colour != 0 && (t.y == 250 || t.y == 280 || t.message == "PIXEL"))
        seen.push_back(std::to_string(t.y) + ":" + t.message + "/" +
                       std::to_string(t.colour));
    return seen;
  }
};

// Pixel writes of one drawing: the normal view of the top page, and an
// edit-mode or enhanced drawing (555 rows of 611, 1,112 marker pixels).
constexpr long kNormalView = 291'447;
constexpr long kEditDrawing = 339'105 + 1'112;

TEST(FirstViews, DrawingsForEachChoiceOfOptions) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> labels;
    long pixel_writes;
    uint16_t editflag, msgflag, expose;
    RowTwenty end;
  };
  const std::string normal = "250:DISPLAY/70", initial = "250:INITIAL/78",
                    enhance = "250:ENHANCE/65", panel = "20:PIXEL/79",
                    edit = "250: EDIT/65";
  const RowTwenty adjusted{{31, 26, 4}, {31, 26, 4}};
  const RowTwenty as_loaded{{45, 40, 5}, {45, 40, 5}};
  const Case cases[] = {
      {{},
       {initial, enhance, panel, edit},
       2 * kEditDrawing,
       0,
       0,
       31,
       adjusted},
      {{"view"},
       {normal, initial, enhance, panel, edit},
       kNormalView + 2 * kEditDrawing,
       0,
       0,
       31,
       adjusted},
      {{"nomean"}, {enhance, panel, edit}, kEditDrawing, 0, 0, 45, as_loaded},
      {{"view", "nomean"},
       {normal, enhance, panel},
       kNormalView + kEditDrawing,
       1,
       0,
       45,
       as_loaded},
      {{"nomean", "VIEW"},
       {normal, enhance, panel},
       kNormalView + kEditDrawing,
       1,
       0,
       45,
       as_loaded},
      {{"nomsg"}, {initial, enhance}, 2 * kEditDrawing, 0, 1, 31, adjusted},
  };
  for (const Case& c : cases) {
    const WatchedRun run(c.words, {});
    std::string name = "options:";
    for (const std::string& word : c.words) name += " " + word;
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.labels(), c.labels) << name;
    EXPECT_EQ(run.watch.pixels, c.pixel_writes) << name;
    EXPECT_EQ(run.prog.st.editflag, c.editflag) << name;
    EXPECT_EQ(run.prog.st.msgflag, c.msgflag) << name;
    EXPECT_EQ(run.prog.st.viewflag, 0) << name;
    EXPECT_EQ(run.prog.st.mean, 45) << name;
    EXPECT_EQ(run.prog.st.expose, c.expose) << name;
    EXPECT_EQ(run.prog.st.factor, 100) << name;
    EXPECT_EQ(run.end.stored, c.end.stored) << name;
    EXPECT_EQ(run.end.shown, c.end.shown) << name;
  }
}

// With "nomsg" the panel stays off, whatever the keys, until F2 turns it on
// for good; until then an Up or Down arrow labels its redraw as the
// initial display and writes no contrast notice.
TEST(FirstViews, NomsgHoldsThePanelBackUntilF2) {
  const WatchedRun run({"nomsg"}, {scan::kDown, scan::kF2, scan::kDown});
  const std::vector<std::string> expected{
      "250:INITIAL/78", "250:ENHANCE/65", "250:INITIAL/78",
      "250: EDIT/65",   "20:PIXEL/79",    "250: EDIT/65",
      "280:CONTR./69",  "20:PIXEL/79",    "250: EDIT/65",
  };
  EXPECT_EQ(run.labels(), expected);
  EXPECT_EQ(run.prog.st.msgflag, 0);
  EXPECT_EQ(run.prog.st.expose, 31 + 4 + 4);
}

// The program entry as the ccdpic5 executable builds it, on the real host,
// headless: the run ends with status 1, in text mode 03h, on an empty text
// screen.
TEST(FirstViews, RunEndsInTextModeOnAnEmptyConsole) {
  InTempDir dir;
  const std::string config = "VGA640x480 5f\n";
  dir.write("special.cfg", {config.begin(), config.end()});
  dir.write("ccd99", mean_45_picture());
  const Version& version = version_5();
  ModeInfo mode_at_end;
  std::vector<std::string> lines_at_end;
  const ProgramEntry entry = [&](int n, char** words, Platform& pc) {
    State st;
    VgaOutput out(st, pc);
    System sys{pc, out, version};
    const int status = run_program(st, sys, n, words);
    mode_at_end = pc.video.mode();
    for (int line = 1; line <= kConsoleLines; ++line)
      lines_at_end.push_back(screen_line(pc.console, line));
    return status;
  };
  const HostRun run =
      run_headless({version.program, version.version_line}, entry,
                   {.program_args = {"ccd99"}, .keys = "F5"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(mode_at_end.text);
  EXPECT_EQ(mode_at_end.number, 0x03);
  EXPECT_EQ(lines_at_end, std::vector<std::string>(kConsoleLines, ""));
  // The banner was on the text screen until the graphics screen opened.
  EXPECT_NE(run.plain_console.find("SKYFRAME - Version 5.1"),
            std::string::npos);
}

}  // namespace
}  // namespace ccd::test
