// What a run tells its host as it decides: how the name test told the
// kind of the picture file, and which screen layout the run draws in.
// Hosts write their notes from these and judge none of the words
// themselves, so the programs' own rules are what is checked here.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testkit/recording_sink.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd {
namespace {

using samples::Kind;
using test::RecordingSink;
using test::TestProgram;
using test::TestProgram4;

const std::vector<uint8_t>& small_file() {
  static const std::vector<uint8_t> file =
      samples::make_flat(Kind::plain, 5000, 40);
  return file;
}

// The kind the first 32 characters give, and the one the file's own name
// gives as a whole; a kind the host gives (or the own name's, asked for)
// decides instead of the name, and the mask is that kind's alone.
TEST(RunTells, HowTheNameTestToldTheKind) {
  const std::string long_act = std::string(32, 'x') + ".act";
  struct Case {
    std::string name;
    std::string_view kind_name;  // the kind the host gave
    bool by_own_name;
    KindJudgement told;
    uint16_t mask;
  };
  const Case cases[] = {
      {"im920305", "", false, {"im920305", "im", true, false, "im"}, 19},
      {"ccd92.act", "", false, {"ccd92.act", "act", true, false, "act"}, 0},
      {"ccd99", "", false, {"ccd99", "plain", true, false, "plain"}, 0},
      {long_act, "", false, {long_act, "plain", true, true, "act"}, 0},
      // Exactly 32 characters are not cut.
      {std::string(28, 'x') + ".act",
       "",
       false,
       {std::string(28, 'x') + ".act", "act", true, false, "act"},
       0},
      // A directory token counts for the name, not for the own name.
      {"im/" + std::string(30, 'x') + ".dlx",
       "",
       false,
       {"im/" + std::string(30, 'x') + ".dlx", "im", true, true, "act"},
       19},
      {long_act, "act", false, {long_act, "act", false, true, "act"}, 0},
      {"ccd92.act", "im", false, {"ccd92.act", "im", false, false, "act"}, 19},
      // The own name's kind, however long the path; IMAGES does not count.
      {"IMAGES/of/a/long/way/down/to/the/ccd92.act",
       "",
       true,
       {"IMAGES/of/a/long/way/down/to/the/ccd92.act", "act", false, true,
        "act"},
       0},
      {"im/a/long/way/down/to/the/pass/x",
       "",
       true,
       {"im/a/long/way/down/to/the/pass/x", "plain", false, false, "plain"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram prog;
    RecordingSink sink;
    prog.machine.pc.picture_sink = &sink;
    prog.machine.pc.kind_name = c.kind_name;
    prog.machine.pc.kind_by_own_name = c.by_own_name;
    prog.machine.files.binary[c.name] = {small_file(), std::nullopt};
    prog.run({c.name});
    ASSERT_EQ(sink.kinds.size(), 1u);
    const KindJudgement& told = sink.kinds[0];
    EXPECT_EQ(told.name, c.told.name);
    EXPECT_EQ(told.kind, c.told.kind);
    EXPECT_EQ(told.by_name, c.told.by_name);
    EXPECT_EQ(told.name_cut, c.told.name_cut);
    EXPECT_EQ(told.own_name_kind, c.told.own_name_kind);
    EXPECT_EQ(prog.st.mask, c.mask);
  }
}

// A file that does not open is never judged: nothing is told.
TEST(RunTells, NothingOfAFileThatDoesNotOpen) {
  TestProgram prog;
  RecordingSink sink;
  prog.machine.pc.picture_sink = &sink;
  EXPECT_EQ(prog.run({std::string(40, 'x') + ".act"}), 1);
  EXPECT_TRUE(sink.kinds.empty());
  EXPECT_TRUE(sink.layouts.empty());
}

// The 800 layout as the program reads its words: at most five after the
// file name, in any case; ccdpic5 draws it in the mode special.cfg names,
// ccdpic4 in its driver's own.
TEST(RunTells, TheLayoutAsTheProgramReadsItsWords) {
  struct Case {
    std::vector<std::string> words;
    bool wide;
  };
  const Case cases[] = {
      {{"800"}, true},
      {{"view", "nomean", "800"}, true},
      {{}, false},
      {{"a", "b", "c", "d", "800"}, true},
      {{"a", "b", "c", "d", "e", "800"}, false},
  };
  // The layout the run of a program tells for the words after "ccd99".
  const auto told_layout = [](auto& prog,
                              const std::vector<std::string>& words) {
    RecordingSink sink;
    prog.machine.pc.picture_sink = &sink;
    prog.machine.files.binary["ccd99"] = {small_file(), std::nullopt};
    std::vector<std::string> argv{"ccd99"};
    argv.insert(argv.end(), words.begin(), words.end());
    prog.run(argv);
    prog.machine.pc.picture_sink = nullptr;
    EXPECT_EQ(sink.layouts.size(), 1u);
    return sink.layouts.empty() ? ScreenLayout{} : sink.layouts[0];
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    TestProgram prog5;
    const ScreenLayout told5 = told_layout(prog5, c.words);
    EXPECT_EQ(told5.wide, c.wide);
    EXPECT_TRUE(told5.mode_from_config);
    TestProgram4 prog4;
    const ScreenLayout told4 = told_layout(prog4, c.words);
    EXPECT_EQ(told4.wide, c.wide);
    EXPECT_FALSE(told4.mode_from_config);
  }
  // The file name is no option word.
  RecordingSink sink;
  TestProgram prog;
  prog.machine.pc.picture_sink = &sink;
  prog.machine.files.binary["800"] = {small_file(), std::nullopt};
  prog.run({"800"});
  ASSERT_EQ(sink.layouts.size(), 1u);
  EXPECT_FALSE(sink.layouts[0].wide);
}

}  // namespace
}  // namespace ccd
