// The assembled PC: a text mode set blanks the text screen in the normal
// attribute, whatever listeners a host adds to the adapter.
#include "pc/machine/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/memory_files.h"
#include "testkit/scripted_keyboard.h"

namespace ccd {
namespace {

// Members are built in the order they are declared, so the keyboard and the files must stand
// before the machine that is given them.
struct Rig {
  test::ScriptedKeyboard keys;
  test::MemoryFiles files;
  Machine machine{keys, files};

  // Red text at line 3 and a red current colour, the cursor after it.
  void write_red() {
    machine.console().gotoxy(5, 3);
    machine.console().textcolor(12);
    machine.console().cprintf("text");
  }
};

// Mode 0x03 is the one text mode tried. The others, 0x01 included, must leave text, colour and
// cursor as they were.
TEST(Machine, OnlyATextModeBlanksTheTextScreen) {
  struct Case {
    uint8_t mode;
    bool blanks;
  };
  const Case cases[] = {{0x03, true},
                        {0x5F, false},
                        {0x5C, false},
                        {0x13, false},
                        {0x01, false}};  // no mode of the table
  for (const Case& c : cases) {
    // Each mode gets its own machine, so a blanked screen cannot pass on to the next case.
    Rig rig;
    rig.write_red();
    rig.machine.video().set_mode(c.mode);
    const TextConsole& console = rig.machine.console();
    const std::string mode = "mode " + std::to_string(c.mode);
    if (c.blanks) {
      EXPECT_EQ(console.line_text(3), std::string(kConsoleColumns, ' '))
          << mode;
      EXPECT_EQ(console.cell(5, 3).attr, kNormalAttribute) << mode;
      EXPECT_EQ(console.current_attribute(), kNormalAttribute) << mode;
      EXPECT_EQ(console.wherex(), 1) << mode;
      EXPECT_EQ(console.wherey(), 1) << mode;
    } else {
      // Column 5 is index 4 of the line. The four letters fill columns 5 to 8, which leaves the
      // cursor on 9.
      EXPECT_EQ(console.line_text(3).substr(4, 4), "text") << mode;
      EXPECT_EQ(console.cell(5, 3).attr, 12) << mode;
      EXPECT_EQ(console.current_attribute(), 12) << mode;
      EXPECT_EQ(console.wherex(), 9) << mode;
    }
  }
}

// Listeners report the colour of a cell that was red, which shows when they ran: 12 means before
// the blanking, 7 after it. Those added for after the mode set must also run in the order they
// were added.
TEST(Machine, ListenersAHostAddsKeepTheBlankingAndSeeItDone) {
  Rig rig;
  std::vector<std::string> heard;
  VideoAdapter& video = rig.machine.video();
  video.add_before_mode_listener([&](uint8_t mode) {
    heard.push_back("before " + std::to_string(mode) + " attr " +
                    std::to_string(rig.machine.console().cell(5, 3).attr));
  });
  // name is captured by value because the listeners run after this loop has ended, when a
  // reference to its variable would dangle.
  for (const char* name : {"first", "second"})
    video.add_mode_listener([&, name](const ModeInfo& mode) {
      heard.push_back(std::string(name) + " " + std::to_string(mode.number) +
                      " attr " +
                      std::to_string(rig.machine.console().cell(5, 3).attr));
    });
  // The red text must be there before set_mode, or the first listener would have no 12 to see.
  rig.write_red();
  video.set_mode(0x03);
  const std::vector<std::string> expected = {
      "before 3 attr 12", "first 3 attr 7", "second 3 attr 7"};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(rig.machine.console().line_text(3),
            std::string(kConsoleColumns, ' '));
}

}  // namespace
}  // namespace ccd
