// special.cfg: the video mode word read as hexadecimal, and the files that
// are refused.
#include <gtest/gtest.h>

#include "program/bios_output/vga_device.h"
#include "program/views/views.h"
#include "testkit/test_pc.h"

namespace ccd::test {
namespace {

// Nine-digit input shows the ceiling: FFFFFFFFF is clamped to 32 bits instead of wrapping, while
// 00000005c, also nine characters, still gives 0x5C because leading zeros add no value. Reading
// stops at the first character that is no hex digit, so 5fz gives 0x5F, and a word with no digits
// at all gives 0. A minus sign also gives 0, where a plus sign is passed over.
TEST(ModeNumber, ReadAsUnsignedHexadecimal) {
  const struct {
    const char* word;
    uint32_t mode;
  } cases[] = {{"5f", 0x5F},       {"5F", 0x5F},  {"0x5f", 0x5F},
               {"0X5F", 0x5F},     {"+5f", 0x5F}, {"5fz", 0x5F},
               {"zz", 0},          {"-5f", 0},    {"101", 0x101},
               {"0x", 0},          {"0xg", 0},    {"FFFFFFFFF", 0xFFFFFFFF},
               {"00000005c", 0x5C}};
  for (const auto& c : cases)
    EXPECT_EQ(parse_mode_number(c.word), c.mode) << c.word;
}

// Runs readconfig once, in the constructor, on special.cfg holding the given text. A refusal
// arrives as a ProcessExit exception, so catching it lets a test look at the console and the state
// afterwards. A status of 0 means readconfig returned normally.
struct ConfigRun {
  TestPc machine;
  State st;
  int status = 0;
  explicit ConfigRun(const std::string& text) {
    machine.files.text["special.cfg"] = text;
    try {
      readconfig(st, machine.pc);
    } catch (const ProcessExit& exit) {
      status = exit.status;
    }
  }
};

// Blanks, tabs and line ends all separate the two words, and whatever follows the second is
// ignored. A mode word without hex digits is still accepted: "a zz" ends with status 0 and mode 0.
TEST(SpecialConfig, ModeShownInSmallHexWithoutLeadingZeros) {
  const struct {
    const char* text;
    uint32_t mode;
    const char* line;
  } cases[] = {{"VGA640x480 5f\n", 0x5F, "Mode Entered as 0x5f"},
               {"name\n\n  0X5C", 0x5C, "Mode Entered as 0x5c"},
               {"a\t101 ignored words", 0x101, "Mode Entered as 0x101"},
               {"a zz", 0, "Mode Entered as 0x0"}};
  for (const auto& c : cases) {
    ConfigRun run(c.text);
    EXPECT_EQ(run.status, 0) << c.text;
    EXPECT_EQ(run.st.v_mode, c.mode) << c.text;
    EXPECT_EQ(screen_line(run.machine.console, 2), c.line) << c.text;
  }
}

// Sets v_mode directly, without readconfig, to a value wider than a byte: 0x15C loses its 0x100
// and the card is set to 0x5C.
TEST(SpecialConfig, OnlyTheLowByteReachesTheModeSet) {
  TestProgram prog;
  prog.st.v_mode = 0x15C;
  initvgacard(prog.st, prog.machine.pc);
  EXPECT_EQ(prog.machine.video.mode().number, 0x5C);
}

// The limits count characters, not value: 0123456789 has ten and is refused in spite of its
// leading zero. A refused file leaves v_mode at 0.
TEST(SpecialConfig, ShortOrOverlongFilesAreRefused) {
  const std::string refused[] = {"", "onlyone\n", std::string(30, 'n') + " 5f",
                                 "name 0123456789"};
  for (const std::string& text : refused) {
    ConfigRun run(text);
    EXPECT_EQ(run.status, 1) << text;
    EXPECT_EQ(screen_line(run.machine.console, 3),
              "Bad Configuration File special.cfg: need a name (max 29) and a "
              "mode (max 9)")
        << text;
    EXPECT_EQ(run.st.v_mode, 0u);
  }
  // The longest words still fit; a number past 32 bits stays at the top.
  ConfigRun longest(std::string(29, 'n') + " 123456789");
  EXPECT_EQ(longest.status, 0);
  EXPECT_EQ(longest.st.v_mode, 0xFFFFFFFFu);
}

// A file of a few bytes followed by one byte repeated without end, as a
// device such as /dev/zero gives it; counts the bytes read.
class EndlessFile final : public ByteFile {
 public:
  // The count lives in the EndlessFiles that opened the file, so the test can still read it once
  // the file object is gone. That owner must outlive the file.
  EndlessFile(std::string start, uint8_t fill, size_t& read)
      : start_(std::move(start)), fill_(fill), read_(read) {}
  // The shared count is also the read position, and the end of the file is never reported, so a
  // reader without a limit of its own would loop for good.
  ReadResult read_byte(uint8_t& out) override {
    out = read_ < start_.size() ? static_cast<uint8_t>(start_[read_]) : fill_;
    ++read_;
    return ReadResult::byte;
  }
  uint32_t length() override { return 0; }
  int16_t handle() const override { return 7; }

 private:
  std::string start_;
  uint8_t fill_;
  size_t& read_;
};

class EndlessFiles final : public FileSystem {
 public:
  EndlessFiles(std::string start, uint8_t fill)
      : start_(std::move(start)), fill_(fill) {}
  std::unique_ptr<ByteFile> open_binary(const std::string&) override {
    return std::make_unique<EndlessFile>(start_, fill_, read);
  }
  std::unique_ptr<ByteFile> open_text(const std::string& name) override {
    return open_binary(name);
  }
  size_t read = 0;

 private:
  std::string start_;
  uint8_t fill_;
};

// The bounds follow from the word limits. The 30th byte of a name proves it too long, so blanks of
// 4 bytes give 4 + 30 = 34; "VGA " and the tenth byte of a mode give 4 + 10 = 14. The zero fill
// counts as part of a word, not as a blank.
TEST(SpecialConfig, ReadsNoFurtherThanTheTwoWords) {
  const struct {
    std::string start;
    uint8_t fill;
    int status;
    size_t most_read;
  } cases[] = {
      {"VGA640x480 5f\n", 0, 0, 14},  // ends at the blank after the mode
      {"", 0, 1, 30},                 // a first word that never ends
      {"VGA 5f", 0, 1, 14},           // a mode word that never ends
      {"  \n\t", 'a', 1, 34},         // blanks, then an endless word
  };
  for (const auto& c : cases) {
    TestPc machine;
    EndlessFiles files(c.start, c.fill);
    Platform pc{machine.console, machine.video, machine.keys, files};
    State st;
    int status = 0;
    try {
      readconfig(st, pc);
    } catch (const ProcessExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, c.status) << c.start;
    EXPECT_LE(files.read, c.most_read) << c.start;
  }
}

// Clearing the text files makes the open itself fail, which has its own message, apart from the
// one for bad contents.
TEST(SpecialConfig, MissingFileEndsTheRun) {
  TestPc machine;
  machine.files.text.clear();
  State st;
  int status = 0;
  try {
    readconfig(st, machine.pc);
  } catch (const ProcessExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(screen_line(machine.console, 3),
            "Cannot Open Configuration File special.cfg");
}

}  // namespace
}  // namespace ccd::test
