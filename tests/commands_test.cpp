// The keyboard commands: the contrast and brightness keys, the keys that
// act only in edit mode, the page keys, the keys that end a run and the
// order in which keys are taken.
#include "program/commands/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/key_names.h"
#include "pc/keyboard/scan_codes.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using namespace scan;

void fill(State& st, uint8_t value) {
  for (int r = 0; r < 576; ++r) std::fill_n(st.at(r).pixels, 611, value);
}

void press(TestProgram& prog, int16_t scan) {
  prog.st.keyin = scan;
  menuselect(prog.st, prog.sys);
}

// The whole image buffer, picture rows and slots alike.
std::vector<uint8_t> stored(const State& st) {
  std::vector<uint8_t> bytes(sizeof(pixel_arr) * 576);
  std::memcpy(bytes.data(), st.pixel_arr_1.get(), bytes.size());
  return bytes;
}

// A program in edit mode with a flat picture of 20, the bar at row 100
// (and 388 in the second field) and the panel on.
void edit_mode_at_bar(TestProgram& prog) {
  prog.prepare_screen();
  fill(prog.st, 20);
  prog.st.linenum_1 = 100;
  prog.st.linenum_2 = 388;
  prog.st.expose = 31;
  prog.st.size = 351'937;
}

// Whole steps reach every row, fine steps only the rows above the bar and
// leave fudge holding the step, which the next Left arrow applies once
// more to the whole picture.
TEST(Keys, ContrastKeysStepTheStoredPicture) {
  struct Case {
    const char* name;
    int16_t key;
    std::vector<uint8_t> after_key;  // rows 99, 100, 387, 388
    bool bar_rows_drawn;
    uint16_t expose;
    int16_t fudge;
    std::vector<uint8_t> after_left;
    uint16_t expose_after_left;
  };
  const Case cases[] = {
      {"Up", kUp, {16, 16, 16, 16}, true, 27, 0, {16, 16, 16, 16}, 27},
      {"Down", kDown, {24, 24, 24, 24}, true, 35, 0, {24, 24, 24, 24}, 35},
      {"Ins", kIns, {19, 20, 19, 20}, false, 31, -1, {18, 19, 18, 19}, 30},
      {"Del", kDel, {21, 20, 21, 20}, false, 31, 1, {22, 21, 22, 21}, 32},
  };
  const int rows[] = {99, 100, 387, 388};
  const uint16_t lines[] = {198, 200, 197, 199};
  for (const Case& c : cases) {
    TestProgram prog;
    edit_mode_at_bar(prog);
    press(prog, c.key);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(prog.st.at(rows[i]).pixels[300], c.after_key[i])
          << c.name << " row " << rows[i];
      const bool drawn = i % 2 == 0 || c.bar_rows_drawn;
      EXPECT_EQ(prog.machine.video.pixel(365, lines[i]),
                drawn ? c.after_key[i] : 0)
          << c.name << " line " << lines[i];
    }
    EXPECT_EQ(prog.st.expose, c.expose) << c.name;
    EXPECT_EQ(prog.st.fudge, c.fudge) << c.name;
    EXPECT_EQ(prog.st.editflag, 0) << c.name;
    press(prog, kLeft);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(prog.st.at(rows[i]).pixels[300], c.after_left[i])
          << c.name << ", Left: row " << rows[i];
      EXPECT_EQ(prog.machine.video.pixel(365, lines[i]),
                c.after_left[i] * 90 / 100)
          << c.name << ", Left: line " << lines[i];
    }
    EXPECT_EQ(prog.st.expose, c.expose_after_left) << c.name;
    EXPECT_EQ(prog.st.fudge, 0) << c.name;
    EXPECT_EQ(prog.st.factor, 90) << c.name;
  }
}

// Left and Right step the factor by 10 in unsigned 16-bit arithmetic.
TEST(Keys, FactorStepsWrapIn16Bits) {
  struct Case {
    uint16_t factor;
    int16_t key;
    uint16_t after;
  };
  const Case cases[] = {{100, kLeft, 90},   {100, kRight, 110},
                        {10, kLeft, 0},     {0, kLeft, 65526},
                        {65530, kRight, 4}, {65526, kRight, 0}};
  for (const bool plain_view : {false, true}) {
    for (const Case& c : cases) {
      TestProgram prog;
      edit_mode_at_bar(prog);
      prog.st.editflag = plain_view ? 1 : 0;
      prog.st.factor = c.factor;
      press(prog, c.key);
      EXPECT_EQ(prog.st.factor, c.after) << c.factor << " key " << c.key;
      EXPECT_EQ(prog.st.factflag, 0);
      EXPECT_EQ(prog.st.editflag, plain_view ? 1 : 0);
    }
  }
}

std::vector<uint8_t> flat_picture() {
  return samples::make_flat(samples::Kind::plain,
                            samples::header_length(samples::Kind::plain) +
                                samples::full_picture_bytes,
                            80);
}

// A whole run of ccdpic5 on a flat picture with these keys typed ahead.
struct KeyRun {
  TestProgram prog;
  int status = 0;
  explicit KeyRun(const std::vector<std::vector<uint8_t>>& keys) {
    prog.machine.files.binary["ccd99"] = {flat_picture(), std::nullopt};
    for (const auto& key : keys)
      prog.machine.keys.bytes.insert(prog.machine.keys.bytes.end(), key.begin(),
                                     key.end());
    status = prog.run({"ccd99"});
  }
};

std::vector<uint8_t> extended(int16_t scan) {
  return {0, static_cast<uint8_t>(scan)};
}

TEST(Keys, ElevenLeftArrowsFrom100Give65526) {
  const KeyRun run(std::vector<std::vector<uint8_t>>(11, extended(kLeft)));
  EXPECT_EQ(run.prog.st.factor, 65526);
  EXPECT_TRUE(run.prog.machine.keys.bytes.empty());
}

// The minus sign and Alt+X end the run at once: the F5 typed after them is
// never read. Any other ordinary key is read and passed over.
TEST(Keys, OnlyMinusAndAltXEndTheRun) {
  struct Case {
    std::vector<uint8_t> key;
    bool ends;
  };
  const Case cases[] = {
      {{chr::kMinus}, true}, {{0, kAltX}, true}, {{'a'}, false},
      {{'Z'}, false},        {{'7'}, false},     {{'0'}, false},
      {{'x'}, false},        {{'X'}, false},     {{0x03}, false},
      {{0x0D}, false},       {{'+'}, false},     {{0x1B}, false},
  };
  for (const Case& c : cases) {
    const KeyRun run({c.key, extended(kF5)});
    const std::string name = "key " + std::to_string(c.key.back());
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.prog.machine.keys.bytes.size(), c.ends ? 2u : 0u) << name;
    EXPECT_EQ(run.prog.st.editflag, c.ends ? 0 : 1) << name;
  }
}

// The keys the host names to the user as ending the run (the window's
// hint) are exactly the named keys that end it on the program.
TEST(Keys, TheKeysNamedAsEndingTheRunEndIt) {
  const std::vector<std::string> named_as_ending = run_end_key_captions();
  EXPECT_EQ(named_as_ending, (std::vector<std::string>{"Alt+X", "-"}));
  for (const NamedKey& named : named_keys()) {
    const PcKey key = named.key;
    const std::vector<uint8_t> bytes =
        key.extended() ? extended(key.scan) : std::vector<uint8_t>{key.code};
    const KeyRun run({bytes, extended(kF5)});
    const bool ends = run.prog.machine.keys.bytes.size() == 2;
    EXPECT_EQ(ends,
              std::ranges::count(named_as_ending, key_caption(named)) == 1)
        << named.name;
  }
}

// Keys typed ahead wait and are taken in the order typed.
TEST(Keys, KeysAreTakenInOrder) {
  struct Case {
    std::vector<int16_t> keys;
    uint16_t editflag;
    int16_t displaynumber;
    uint16_t factor;
  };
  const Case cases[] = {
      {{kF6, kF2}, 0, 0, 100},
      {{kF2, kF7}, 1, 180, 100},
      {{kF5, kRight}, 1, 0, 110},
      {{kRight, kF6, kLeft, kLeft}, 1, 90, 90},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<uint8_t>> keys;
    for (const int16_t scan : c.keys) keys.push_back(extended(scan));
    const KeyRun run(keys);
    EXPECT_EQ(run.prog.st.editflag, c.editflag) << c.keys.size();
    EXPECT_EQ(run.prog.st.displaynumber, c.displaynumber) << c.keys.size();
    EXPECT_EQ(run.prog.st.factor, c.factor) << c.keys.size();
  }
}

// What a key without effect must leave alone.
struct Snapshot {
  std::vector<uint8_t> screen, buffer;
  uint16_t factor, expose, editflag, msgflag;
  int16_t fudge, displaynumber;
  uint32_t blackcount, whitecount;
  explicit Snapshot(const TestProgram& prog)
      : screen(prog.machine.video.pixels()),
        buffer(stored(prog.st)),
        factor(prog.st.factor),
        expose(prog.st.expose),
        editflag(prog.st.editflag),
        msgflag(prog.st.msgflag),
        fudge(prog.st.fudge),
        displaynumber(prog.st.displaynumber),
        blackcount(prog.st.blackcount),
        whitecount(prog.st.whitecount) {}
  bool operator==(const Snapshot&) const = default;
};

TEST(Keys, UnknownExtendedKeysDoNothing) {
  TestProgram prog;
  edit_mode_at_bar(prog);
  fudgedisp(prog.st, prog.sys);
  const Snapshot before(prog);
  // Alt+X is among them: only the main loop acts on it.
  for (const int16_t scan : {kF1, kF3, kF4, kF9, kF10, kAltQ, kAltA, kShiftF1,
                             kCtrlF1, kAltF1, kCtrlLeft, kF11, kAltX}) {
    press(prog, scan);
    EXPECT_TRUE(Snapshot(prog) == before) << "scan " << scan;
  }
}

TEST(Keys, EditKeysDoNothingInAPlainView) {
  TestProgram prog;
  edit_mode_at_bar(prog);
  press(prog, kF5);
  ASSERT_EQ(prog.st.editflag, 1);
  const Snapshot before(prog);
  for (const int16_t scan : {kUp, kDown, kIns, kDel, kPgUp, kPgDn}) {
    press(prog, scan);
    EXPECT_TRUE(Snapshot(prog) == before) << "scan " << scan;
  }
}

// Home and End redraw the current view on the other page of the 640 x 480
// screen (after an edit-mode drawing, the normal view); on the 800 x 600
// screen they do nothing.
TEST(Keys, HomeAndEndChooseThePageOn640x480Only) {
  struct Probe {
    uint16_t x, y;
    uint8_t value;
  };
  struct Case {
    const char* name;
    bool wide;
    std::vector<int16_t> keys;
    bool draws;
    int16_t displaynumber;
    std::vector<Probe> probes;
  };
  // Stored value of row r, column q: 5 + (r + q) % 50.
  const Case cases[] = {
      {"End", false, {kEnd}, true, 0, {{65, 0, 54}, {65, 1, 43}}},
      {"End, Home", false, {kEnd, kHome}, true, 0, {{65, 0, 5}, {65, 1, 44}}},
      {"F6, End", false, {kF6, kEnd}, true, 90, {{619, 0, 36}, {618, 0, 25}}},
      {"F6, End, Home",
       false,
       {kF6, kEnd, kHome},
       true,
       90,
       {{619, 0, 5}, {618, 0, 44}}},
      {"End on 800 x 600", true, {kEnd}, false, 0, {}},
      {"Home on 800 x 600", true, {kHome}, false, 0, {}},
  };
  for (const Case& c : cases) {
    TestProgram prog;
    prog.prepare_screen(c.wide);
    for (int r = 0; r < 576; ++r)
      for (int q = 0; q < 611; ++q)
        prog.st.at(r).pixels[q] = static_cast<uint8_t>(5 + (r + q) % 50);
    fudgedisp(prog.st, prog.sys);
    const Snapshot before(prog);
    for (const int16_t key : c.keys) press(prog, key);
    if (!c.draws) {
      EXPECT_TRUE(Snapshot(prog) == before) << c.name;
      EXPECT_EQ(prog.st.pass[0].ps, 0) << c.name;
      EXPECT_EQ(prog.st.pass[0].pf, 278) << c.name;
      continue;
    }
    EXPECT_EQ(prog.st.editflag, 1) << c.name;
    EXPECT_EQ(prog.st.displaynumber, c.displaynumber) << c.name;
    for (const Probe& probe : c.probes)
      EXPECT_EQ(prog.machine.video.pixel(probe.x, probe.y), probe.value)
          << c.name << " at " << probe.x << "," << probe.y;
  }
}

}  // namespace
}  // namespace ccd::test
