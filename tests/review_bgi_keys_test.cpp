// The 4.2 program's graphics screen: it opens only in a mode the adapter
// really shows, and once open it is cleared in place, never passing through
// the text screen between views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard/scan_codes.h"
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

// A driver file whose mode line names an adapter mode that is missing, or
// one of another size than the line gives, cannot open the screen: the
// run ends on the text screen with the error line and status 1.
TEST(ReviewBgi, ModeTheAdapterCannotShowIsAnOpeningFailure) {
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
TEST(ReviewBgi, ViewsClearInPlaceWithoutAModeSet) {
  for (const bool wide : {false, true}) {
    TestProgram4 prog;
    prog.machine.files.binary["ccd99"] = {
        samples::make_flat(Kind::plain, 351937, 80), std::nullopt};
    std::vector<uint8_t> modes;
    prog.machine.video.set_before_mode_listener(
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
