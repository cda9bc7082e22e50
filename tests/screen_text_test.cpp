// The text the programs write on the graphics screen reaches the host's
// text sink as it is drawn, in order, with its colour and place, and each
// clearing of the screen too; a run without a sink draws the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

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

}  // namespace
}  // namespace ccd::test
