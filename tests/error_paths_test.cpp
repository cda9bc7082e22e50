// What the user sees when the system meets a fault of its surroundings: a
// read error in the picture, a snapshot folder or PNG file that cannot be
// written, and standard output that takes no more text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/native/host_files.h"
#include "host/native/run_host.h"
#include "picture_files/png_file.h"
#include "program/flow/programs.h"
#include "program/state/version.h"
#include "testkit/c_file.h"
#include "testkit/host_run.h"
#include "testkit/png_read.h"
#include "testkit/read_error_area.h"
#include "testkit/temp_dir.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

namespace fs = std::filesystem;
using samples::Kind;

const HostInfo kInfo5{"ccdpic5", "ccdpic5 version 5.1"};

// A program that draws one screen and waits for two keys.
int draw_and_wait(int, char**, Platform& pc) {
  pc.video.set_mode(0x5F);
  pc.video.write_pixel(1, 1, 7);
  pc.keyboard.read_key();
  pc.keyboard.read_key();
  return 1;
}

// A file system whose picture is read from a descriptor prepared by the
// test; special.cfg and the driver file as a test PC has them.
class DescriptorFiles final : public FileSystem {
 public:
  DescriptorFiles(MemoryFiles& others, int fd) : others_(others), fd_(fd) {}
  std::unique_ptr<ByteFile> open_binary(const std::string& name) override {
    if (name != "ccd99" || fd_ < 0) return others_.open_binary(name);
    return byte_file_on_descriptor(std::exchange(fd_, -1), true);
  }
  std::unique_ptr<ByteFile> open_text(const std::string& name) override {
    return others_.open_text(name);
  }

 private:
  MemoryFiles& others_;
  int fd_;
};

TEST(ErrorPaths, ReadErrorAfterSomeRowsIsReportedAndTheRunGoesOn) {
  // Two pages of a plain picture, then a read error.
  test::ReadErrorArea area(2);
  const long page = sysconf(_SC_PAGESIZE);
  const std::vector<uint8_t> picture =
      samples::make_flat(Kind::plain, 2 * page, 120);
  ASSERT_EQ(area.bytes().size(), picture.size());
  std::copy(picture.begin(), picture.end(), area.bytes().begin());
  const int fd = area.open_at_start();
  if (fd < 0) GTEST_SKIP() << "no /proc/self/mem";

  TestProgram4 prog;  // its console, keyboard and driver file
  DescriptorFiles files(prog.machine.files, fd);
  Platform pc{prog.machine.console, prog.machine.video, prog.machine.keys,
              files};
  State st;
  BgiInterface bgi(pc.video, files, pc.console);
  BgiOutput out(st, pc, bgi);
  System sys{pc, out, version_4()};
  EXPECT_EQ(run_words(st, sys, {"ccd99"}), 0);

  // Rows 0 to 12 came in whole (37 + 13 * 611 bytes of 8192); the message
  // stands where the counter left the cursor, and ccdpic4 went on to its
  // graphics screen and gave this text screen back at the end.
  const int rows = static_cast<int>((2 * page - 37) / 611);
  char counter[40];
  std::snprintf(counter, sizeof counter, "Row Count is %3dFile Error s", rows);
  EXPECT_EQ(prog.line(12), counter);
  EXPECT_EQ(prog.machine.video.mode().number, 0x03);
}

TEST(ErrorPaths, ReadErrorOfARealFileThroughTheHost) {
  InTempDir dir;
  const HostRun run =
      run_headless(kInfo5, run_ccdpic5, {.program_args = {"/proc/self/mem"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.plain_console.find("Row Count is   0 of 576 rowsFile Error"),
            std::string::npos)
      << run.plain_console;
}

TEST(ErrorPaths, SnapshotThatCannotBeWrittenEndsTheSeriesWithStatusTwo) {
  // /proc/self is a directory that takes no new file, even for root.
  const HostRun run =
      run_headless(kInfo5, draw_and_wait, {.snapshot_dir = "/proc/self"});
  EXPECT_EQ(run.status, 2);
  const std::string start =
      "ccdpic5: cannot write the snapshot /proc/self/000.png: ";
  const std::string end = "; the series ends here\n";
  EXPECT_TRUE(run.errors.starts_with(start) && run.errors.ends_with(end) &&
              run.errors.size() > start.size() + end.size())
      << run.errors;
  EXPECT_FALSE(fs::exists("/proc/self/000.png"));
}

// A program that draws and waits for a key, then finds that another run
// took the next snapshot's name, here with a link to a device.
int draw_and_meet_another_run(int, char**, Platform& pc) {
  pc.video.set_mode(0x5F);
  pc.keyboard.read_key();
  fs::create_symlink("/dev/full", "shots/001.png");
  pc.keyboard.read_key();
  pc.keyboard.read_key();
  return 1;
}

TEST(ErrorPaths, SnapshotNameTakenMeanwhileEndsTheSeriesAndStaysAsItIs) {
  InTempDir dir;
  const HostRun run = run_headless(kInfo5, draw_and_meet_another_run,
                                   {.keys = "x", .snapshot_dir = "shots"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors,
            "ccdpic5: cannot write the snapshot shots/001.png: the file exists "
            "(is another run writing to the same directory?); the series ends "
            "here\n");
  EXPECT_TRUE(read_png_picture("shots/000.png"));
  EXPECT_TRUE(fs::is_symlink("shots/001.png"));
  EXPECT_FALSE(fs::exists("shots/002.png"));  // the series has ended
  EXPECT_EQ(std::distance(fs::directory_iterator("shots"), {}), 2);
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A program that hands the host a picture with no pixels, as if loaded.
int hand_over_no_picture(int, char**, Platform& pc) {
  pc.picture_sink->picture_loaded(GreyPicture{}, {});
  return 1;
}

TEST(ErrorPaths, ExportTheEncoderRefusesEndsTheRunWithTheEncodersReason) {
  InTempDir dir;
  const HostRun run = run_headless(
      kInfo5, hand_over_no_picture,
      {.program_args = {"pic"}, .more_options = {"--export=x.png"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors,
            "ccdpic5: cannot export the picture to 'x.png': the picture has no "
            "pixels (0 x 0)\n");
  EXPECT_FALSE(fs::exists("x.png"));
}

TEST(ErrorPaths, StandardOutputThatTakesNoTextIsReportedAtTheEnd) {
  for (const bool terminal : {false, true}) {
    CFile full{std::fopen("/dev/full", "w")};
    CFile err{std::tmpfile()};
    ASSERT_TRUE(full && err);
    const int status =
        run_host({"--display=headless", "pic"}, kInfo5,
                 [](int, char**, Platform& pc) {
                   pc.console.printf("Row Count is 576 of 576 rows\n");
                   pc.video.set_mode(0x5F);
                   return 1;
                 },
                 {full.get(), err.get(), terminal});
    EXPECT_EQ(status, 1);
    std::rewind(err.get());
    char text[200] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, err.get()), 0u);
    EXPECT_STREQ(text,
                 "ccdpic5: cannot write the text screen to standard output: "
                 "No space left on device\n")
        << (terminal ? "terminal" : "plain text");
  }
}

}  // namespace
}  // namespace ccd::test
