// The intake's report against the text screen: the one entry into the
// intake (load_step) run on a table of picture files says what it found,
// and the text screen, alone or below either program's banner, shows
// exactly the report's lines where the loading reports go.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/console/format.h"
#include "program/flow/flow.h"
#include "program/intake/intake.h"
#include "testkit/screen_watch.h"
#include "testkit/test_pc.h"
#include "tools/sample_maker.h"

namespace ccd::test {
namespace {

using samples::Kind;

enum class Stamp { none, plausible, implausible };

struct Fixture {
  const char* what;
  std::string name;
  std::vector<uint8_t> bytes;
  std::optional<size_t> error_after;
  // What the report must say.
  bool good;
  int rows;
  Stamp stamp;
  bool ended;
};

std::vector<uint8_t> picture(Kind kind, uint32_t length,
                             uint32_t unix_time = samples::default_unix_time) {
  samples::SampleSettings settings;
  settings.kind = kind;
  settings.length = length;
  settings.unix_time = unix_time;
  return samples::make_picture(settings);
}

// The first bytes of a whole picture: a file that ends in its header.
std::vector<uint8_t> cut(Kind kind, size_t bytes) {
  std::vector<uint8_t> file = picture(kind, samples::good_length_short);
  file.resize(bytes);
  return file;
}

std::vector<Fixture> fixtures() {
  return {
      {"good im",
       "im920305",
       picture(Kind::im, 351937),
       {},
       true,
       575,
       Stamp::plausible,
       false},
      {"good act",
       "ccd92.act",
       picture(Kind::act, 352192),
       {},
       true,
       576,
       Stamp::plausible,
       false},
      {"good plain",
       "ccd99",
       picture(Kind::plain, 351937),
       {},
       true,
       576,
       Stamp::none,
       false},
      {"short",
       "ccdshort",
       picture(Kind::plain, 200000),
       {},
       false,
       327,
       Stamp::none,
       false},
      {"long, one byte short of the limit",
       "imlong",
       picture(Kind::im, 366629),
       {},
       false,
       599,
       Stamp::plausible,
       false},
      {"row limit, im",
       "imlimit",
       picture(Kind::im, 366630),
       {},
       false,
       600,
       Stamp::plausible,
       true},
      {"row limit, plain",
       "ccdlimit",
       picture(Kind::plain, 366381),
       {},
       false,
       600,
       Stamp::none,
       true},
      {"zero time stamp",
       "im0",
       picture(Kind::im, 352192, 0),
       {},
       true,
       576,
       Stamp::implausible,
       false},
      {"time stamp of 1999",
       "ccd99.dlx",
       picture(Kind::act, 351000, 915148800),
       {},
       false,
       574,
       Stamp::implausible,
       false},
      {"header cut before the stamp ends",
       "im9short",
       cut(Kind::im, 9),
       {},
       false,
       0,
       Stamp::none,
       false},
      {"act header cut before the stamp",
       "short.act",
       cut(Kind::act, 89),
       {},
       false,
       0,
       Stamp::none,
       false},
      {"header cut after the stamp",
       "imheader",
       cut(Kind::im, 200),
       {},
       false,
       0,
       Stamp::plausible,
       false},
      {"long name: verdict and stamp lines wrap",
       "im_a_rather_long_picture_file_name_12345",
       picture(Kind::im, 300000),
       {},
       false,
       490,
       Stamp::plausible,
       false},
      {"verdict line of exactly 80 columns",
       "ccd_twenty_two_chars_x",
       picture(Kind::plain, 1000),
       {},
       false,
       1,
       Stamp::none,
       false},
      {"read error in the pixel data", "ccderror", picture(Kind::plain, 352192),
       5000, true, 8, Stamp::none, false},
      {"control bytes in the name",
       "im\x1b[7m\r",
       picture(Kind::im, 5000),
       {},
       false,
       7,
       Stamp::plausible,
       false},
  };
}

// The text screen as the report lays it out: an 80 x 25 grid that wraps
// at column 80, written only where the intake writes.
class Layout {
 public:
  Layout() { lines_.fill(std::string(kConsoleColumns, ' ')); }

  // Writes text from (line, column), both counted from 1; the line and
  // column after it.
  std::pair<int, int> write(int line, int column, const std::string& text) {
    for (char ch : text) {
      lines_.at(line)[static_cast<size_t>(column - 1)] = ch;
      written_.at(line) = true;
      if (++column > kConsoleColumns) {
        column = 1;
        ++line;
      }
    }
    return {line, column};
  }
  // Lines one after the other from column 1, a line break after each; the
  // line that follows them.
  int write_lines(int line, const std::vector<std::string>& lines) {
    for (const std::string& text : lines) line = write(line, 1, text).first + 1;
    return line;
  }
  std::string line(int n) const {
    std::string text = lines_.at(n);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  bool written(int n) const { return written_.at(n); }

 private:
  std::array<std::string, kConsoleLines + 1> lines_;  // [0] unused
  std::array<bool, kConsoleLines + 1> written_{};
};

// Where the report's lines go when loading begins at line `first`: the
// verdict, then (for the kinds with a time stamp) four lines kept for the
// stamp's report, the counter line, "File Error " after its digits, and
// the row limit's lines two lines below it.
Layout layout_of(const IntakeReport& r, int first) {
  Layout screen;
  const int ymsg = screen.write_lines(first, r.length.lines);
  const int counter = ymsg + (r.kind == FileKind::plain ? 1 : 5);
  screen.write(counter, 1, format("Row Count is %3d of 576 rows", r.rows));
  if (r.stamp) screen.write_lines(ymsg + 1, r.stamp->lines);
  if (r.read_error) screen.write(counter, 17, "File Error ");
  if (r.ended) screen.write_lines(counter + 2, *r.ended);
  return screen;
}

// The entry on a PC whose screen nobody wrote before, as the archive tool
// runs it.
struct EntryRun {
  TestPc machine;
  State st;
  IntakeReport report;
  explicit EntryRun(const Fixture& f) {
    machine.files.binary[f.name] = {f.bytes, f.error_after};
    st.f = machine.files.open_binary(f.name);
    report = load_step(st, machine.pc, f.name);
  }
};

// The text screen of a whole run of a program (lines 1 to 25 from [1]) as
// it stands when the graphics screen opens, or at the end of a run that
// loading ended.
template <class Program>
std::vector<std::string> screen_of_run(const Fixture& f) {
  Program prog;
  prog.machine.files.binary[f.name] = {f.bytes, f.error_after};
  std::vector<std::string> lines;
  const auto take = [&] {
    lines = {""};
    for (int n = 1; n <= kConsoleLines; ++n) lines.push_back(prog.line(n));
  };
  Watch watch(prog.st, prog.out);
  watch.before_open = take;
  System sys{prog.machine.pc, watch, prog.sys.version};
  run_words(prog.st, sys, {f.name});
  if (lines.empty()) take();
  EXPECT_EQ(lines.size(), size_t{kConsoleLines + 1}) << f.what;
  return lines;
}

// The line the banner leaves the cursor on, where loading begins.
int line_after_banner(const Version& version) {
  TestPc machine;
  write_banner(machine.pc, version);
  return machine.console.wherey();
}

TEST(IntakeReport, SaysWhatTheFileHolds) {
  for (const Fixture& f : fixtures()) {
    const EntryRun run(f);
    const IntakeReport& r = run.report;
    EXPECT_EQ(r.length.good, f.good) << f.what;
    ASSERT_EQ(r.length.lines.size(), 2u) << f.what;
    EXPECT_EQ(r.rows, f.rows) << f.what;
    EXPECT_EQ(r.size, f.bytes.size()) << f.what;
    EXPECT_EQ(r.ended.has_value(), f.ended) << f.what;
    EXPECT_EQ(r.read_error, f.error_after.has_value()) << f.what;
    EXPECT_EQ(r.stamp.has_value(), f.stamp != Stamp::none) << f.what;
    if (r.stamp) {
      EXPECT_EQ(r.stamp->plausible, f.stamp == Stamp::plausible) << f.what;
      EXPECT_EQ(r.stamp->lines.size(), 3u) << f.what;
    }
    // The row limit ends loading before the mean is taken.
    if (f.ended) {
      EXPECT_EQ(r.mean, 0) << f.what;
    } else if (f.rows > 2) {
      EXPECT_GT(r.mean, 0) << f.what;
    }
  }
}

TEST(IntakeReport, TheTextScreenShowsTheReport) {
  for (const Fixture& f : fixtures()) {
    const EntryRun run(f);
    const Layout alone = layout_of(run.report, 1);
    // Nothing stands on the screen that the report does not say.
    for (int n = 1; n <= kConsoleLines; ++n)
      EXPECT_EQ(screen_line(run.machine.console, n), alone.line(n))
          << f.what << ", line " << n;

    const struct {
      const char* program;
      const Version& version;
      std::vector<std::string> screen;
    } programs[] = {
        {"ccdpic5", version_5(), screen_of_run<TestProgram>(f)},
        {"ccdpic4", version_4(), screen_of_run<TestProgram4>(f)},
    };
    for (const auto& p : programs) {
      const int first = line_after_banner(p.version);
      const Layout below_banner = layout_of(run.report, first);
      // The lines between are the program's: its later messages may use
      // them.
      for (int n = first; n <= kConsoleLines; ++n) {
        if (!below_banner.written(n)) continue;
        EXPECT_EQ(p.screen.at(static_cast<size_t>(n)), below_banner.line(n))
            << f.what << ", " << p.program << ", line " << n;
      }
    }
  }
}

}  // namespace
}  // namespace ccd::test
