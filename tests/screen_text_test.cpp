// The text the programs write on the graphics screen reaches the host's
// text sink as it is drawn, in order, with its colour and place, and each
// clearing of the screen too; the words a screen reader is told of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "host/common/screen_words.h"
#include "pc/keyboard/scan_codes.h"
#include "testkit/screen_watch.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using samples::Kind;
using Written = std::tuple<uint16_t, uint16_t, uint16_t, std::string>;

class RecordingSink final : public ScreenTextSink {
 public:
  std::vector<Written> texts;
  int clears = 0;
  void text_written(uint16_t colour, uint16_t x, uint16_t y,
                    std::string_view text) override {
    texts.emplace_back(colour, x, y, std::string(text));
  }
  void screen_cleared() override { ++clears; }
};

// What the program wrote through its output, as the watch on it saw it,
// to be set against what the sink heard.
std::vector<Written> written_by(const Watch& watch) {
  std::vector<Written> written;
  for (const Watch::Text& t : watch.texts)
    written.emplace_back(t.colour, t.x, t.y, t.message);
  return written;
}

void type_keys(TestPc& machine) {
  for (const uint8_t scan : {scan::kF2, scan::kUp, scan::kF5, scan::kRight})
    machine.keys.extended(scan);
  machine.files.binary["im920305"] = {samples::make_flat(Kind::im, 351937, 120),
                                      std::nullopt};
}

TEST(ScreenText, Ccdpic5TellsEveryTextItDraws) {
  TestPc machine;
  type_keys(machine);
  RecordingSink sink;
  machine.pc.text_sink = &sink;
  State st;
  VgaOutput out{st, machine.pc};
  Watch watch{st, out};
  System sys{machine.pc, watch, version_5()};
  run_words(st, sys, {"im920305"});
  const std::vector<Written> written = written_by(watch);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(sink.texts, written);
  EXPECT_GE(sink.clears, 1);
  const bool has_factor =
      std::any_of(sink.texts.begin(), sink.texts.end(),
                  [](const Written& w) { return std::get<3>(w) == "Factor"; });
  EXPECT_TRUE(has_factor);
}

TEST(ScreenText, Ccdpic4TellsEveryTextItDraws) {
  TestProgram4 prog;
  type_keys(prog.machine);
  RecordingSink sink;
  prog.machine.pc.text_sink = &sink;
  Watch watch{prog.st, prog.out};
  System sys{prog.machine.pc, watch, version_4()};
  run_words(prog.st, sys, {"im920305"});
  const std::vector<Written> written = written_by(watch);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(sink.texts, written);
}

// Each case: texts written (colour, x, y, text; a colour of -1 clears the
// screen) and the words told after them.
TEST(ScreenWords, TextsStandUntilDrawnOverErasedOrCleared) {
  struct Write {
    int colour;
    uint16_t x, y;
    std::string text;
  };
  const struct {
    const char* what;
    std::vector<Write> writes;
    std::string words;
  } cases[] = {
      {"nothing", {}, ""},
      {"rows top to bottom, a row from the left",
       {{79, 1, 35, "Factor"},
        {76, 9, 50, "100"},
        {68, 70, 12, "Title"},
        {79, 1, 12, "PIXEL"}},
       "PIXEL Title\nFactor\n100\n"},
      {"a value drawn again at its place replaces the old",
       {{76, 9, 50, "100"}, {76, 9, 50, "110"}},
       "110\n"},
      {"the eraser (colour 0) clears the cells it covers",
       {{79, 1, 250, " EDIT"},
        {79, 100, 250, "far"},
        {0, 1, 250, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB"}},
       "far\n"},
      {"blanks at the ends dropped, blank texts told as nothing",
       {{79, 1, 95, " Mid "}, {79, 1, 110, "   "}},
       "Mid\n"},
      {"code page 437 told in UTF-8, nothing after a NUL",
       {{79, 1, 20, std::string("5\xF8") + '\0' + "junk"}},
       "5\xC2\xB0\n"},
      {"a cleared screen tells nothing of before",
       {{79, 1, 20, "old"}, {-1, 0, 0, ""}, {79, 1, 35, "new"}},
       "new\n"},
  };
  for (const auto& c : cases) {
    ScreenWords words;
    for (const Write& w : c.writes) {
      if (w.colour < 0)
        words.screen_cleared();
      else
        words.text_written(static_cast<uint16_t>(w.colour), w.x, w.y, w.text);
    }
    EXPECT_EQ(words.words(), c.words) << c.what;
  }
}

}  // namespace
}  // namespace ccd::test
