/*
 * Checks the layer that runs a picture program on a modern machine, from its smallest pieces up to
 * whole runs. Command-line words are parsed into display choice, key list, snapshot folder and
 * program words; the keys then pass through HostKeyboard, which hands them out byte by byte and
 * falls back on the display once the list is used up. The later tests pass a small lambda in place
 * of the real program and look at what the run leaves behind: status, plain console text, standard
 * error and snapshot files. Refused options must give status 2 before that lambda is entered,
 * which the tests prove with a flag it would set.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "host/common/console_render.h"
#include "host/common/host_keyboard.h"
#include "host/common/key_names.h"
#include "host/common/mode_notice.h"
#include "host/displays/headless/headless_display.h"
#include "host/native/display_choice.h"
#include "host/native/host_options.h"
#include "host/native/run_host.h"
#include "pc/keyboard/scan_codes.h"
#include "support/escaped_message.h"
#include "testkit/host_run.h"
#include "testkit/outcome_text.h"
#include "testkit/png_read.h"
#include "testkit/temp_dir.h"

#ifdef CCD_HAVE_WINDOW
#include "host/native/window_loader.h"
#endif

namespace ccd {
namespace {

namespace fs = std::filesystem;
using test::HostRun;
using test::InTempDir;
using test::run_headless;
using test::run_in_process;
using test::why;

// The first string starts the expected messages and stands as argv[0]; the second is what
// --version prints. The expected texts below spell both out, so a change here must be made there
// too.
const HostInfo kInfo{"ccdpic5", "ccdpic5 version 5.1"};

// Flattens keys into the bytes a program would read: a plain key gives its code alone, an extended
// key its code and then its scan code. So F2 followed by 'q' becomes 0, 0x3C, 'q'.
std::vector<uint8_t> bytes_of(const std::vector<PcKey>& keys) {
  std::vector<uint8_t> bytes;
  for (const PcKey& key : keys) {
    bytes.push_back(key.code);
    if (key.extended()) bytes.push_back(key.scan);
  }
  return bytes;
}

// ---------------------------------------------------------------- options

TEST(HostOptions, KeyNamesGiveThePcKeyboardBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Minus and AltX share the byte 0x2D; only the leading 0 tells them apart. "Minus" and "-" are
  // two names for one key, and "pgdn" shows that case does not matter in a key's name. A single
  // character stands for itself.
  const Case cases[] = {
      {"F1", {0x00, scan::kF1}},
      {"F10", {0x00, scan::kF10}},
      {"Up", {0x00, scan::kUp}},
      {"Down", {0x00, scan::kDown}},
      {"Left", {0x00, scan::kLeft}},
      {"Right", {0x00, scan::kRight}},
      {"Ins", {0x00, scan::kIns}},
      {"Del", {0x00, scan::kDel}},
      {"Home", {0x00, scan::kHome}},
      {"End", {0x00, scan::kEnd}},
      {"PgUp", {0x00, scan::kPgUp}},
      {"PgDn", {0x00, scan::kPgDn}},
      {"AltX", {0x00, scan::kAltX}},
      {"Minus", {chr::kMinus}},
      {"-", {chr::kMinus}},
      {"x", {'x'}},
      {"7", {'7'}},
      {"pgdn", {0x00, scan::kPgDn}},
  };
  for (const Case& c : cases) {
    const auto key = key_from_name(c.name);
    // Stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(bytes_of(std::vector<PcKey>{*key}), c.bytes) << c.name;
  }
  // F0 and F11 lie just outside the range F1 to F10. The others show that a word of two letters,
  // an empty name, a tab and a modifier without its key are not taken as keys.
  for (const char* bad : {"F11", "F0", "Esc", "xy", "", "\t", "Alt"})
    EXPECT_FALSE(key_from_name(bad)) << "'" << bad << "'";
}

TEST(HostOptions, ValidCommandLines) {
  struct Case {
    std::vector<std::string> words;
    DisplayChoice display;
    std::vector<uint8_t> key_bytes;
    std::string snapshot_dir;
    std::vector<std::string> program_args;
  };
  // Each row gives the complete result, so an option that wrongly touches another field shows up
  // as well. In the row with "--keys" followed by an empty word, the list stays at F2: an empty
  // list adds no key and is no error, unlike an empty name between commas.
  const Case cases[] = {
      {{}, DisplayChoice::automatic, {}, "", {}},
      {{"pic.ccd"}, DisplayChoice::automatic, {}, "", {"pic.ccd"}},
      {{"--display=headless", "--keys=F2,Up,q", "--snapshot=out/shots",
        "im9999", "800", "view"},
       DisplayChoice::headless,
       {0, 0x3C, 0, 0x48, 'q'},
       "out/shots",
       {"im9999", "800", "view"}},
      // Words after the picture name belong to the program, even options.
      {{"--display=window", "ccd99", "--keys=F1", "--bogus"},
       DisplayChoice::window,
       {},
       "",
       {"ccd99", "--keys=F1", "--bogus"}},
      // A bare "--" ends the platform options.
      {{"--keys=Minus", "--", "--odd-name", "nomean"},
       DisplayChoice::automatic,
       {0x2D},
       "",
       {"--odd-name", "nomean"}},
      // The last of a repeated option counts; keys add up in order.
      {{"--display=window", "--display=headless", "--keys=F1", "--keys=x"},
       DisplayChoice::headless,
       {0, 0x3B, 'x'},
       "",
       {}},
      // A value may stand in the next word, for every option with a value.
      {{"--display", "headless", "--keys", "F2", "--snapshot", "shots",
        "--keys", "", "ccd99", "800"},
       DisplayChoice::headless,
       {0, 0x3C},
       "shots",
       {"ccd99", "800"}},
      // The next word is the value even when it looks like an option.
      {{"--snapshot", "--keys=F1", "pic"},
       DisplayChoice::automatic,
       {},
       "--keys=F1",
       {"pic"}},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_host_options(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    // The checks below read through parsed->, which needs a successful parse, so a failure must
    // end the test with its reason.
    ASSERT_TRUE(parsed.ok()) << why(parsed);
    EXPECT_EQ(parsed->display, c.display);
    EXPECT_EQ(bytes_of(parsed->keys), c.key_bytes);
    EXPECT_EQ(parsed->snapshot_dir, c.snapshot_dir);
    EXPECT_EQ(parsed->program_args, c.program_args);
    EXPECT_FALSE(parsed->help);
    EXPECT_FALSE(parsed->version);
  }
  // Both options parse successfully with or without a picture name; acting on them is left to the
  // run, which HelpAndVersion checks.
  EXPECT_TRUE(parse_host_options({"--help", "pic"})->help);
  EXPECT_TRUE(parse_host_options({"--version"})->version);
}

TEST(HostOptions, WindowStartOptions) {
  const ParsedOptions plain = parse_host_options({"pic"});
  // 0 stands for no scale given. It cannot come from the user, since --scale=0 is refused.
  EXPECT_EQ(plain->window.scale, 0);
  EXPECT_FALSE(plain->window.fullscreen);
  // 8 and 1 are the two ends of the accepted range, with 9 and 0 refused in the next test. The
  // later --scale counts, so the result is 1.
  const ParsedOptions set =
      parse_host_options({"--scale", "8", "--fullscreen", "--scale=1", "pic"});
  ASSERT_TRUE(set.ok()) << why(set);
  EXPECT_EQ(set->window.scale, 1);
  EXPECT_TRUE(set->window.fullscreen);
  EXPECT_EQ(set->program_args, std::vector<std::string>{"pic"});
}

TEST(HostOptions, InvalidOptionsAreNamed) {
  struct Case {
    std::vector<std::string> words;
    // A piece of text the message must contain: the option at fault where that is enough, or the
    // wording where the reason matters.
    const char* named;
  };
  // "--scale=2x" guards against a number parser that stops at the first non-digit and accepts 2.
  // "/" has a row of its own because on Linux a directory can be opened for reading and fails only
  // when it is read. "--x" comes after a valid option, so parsing must not stop at the first good
  // one.
  const Case cases[] = {
      {{"--bogus", "pic"}, "--bogus"},
      {{"--display=tv"}, "--display"},
      {{"--display"}, "--display"},
      {{"--snapshot="}, "--snapshot"},
      {{"--snapshot"}, "--snapshot"},
      {{"--keys=F11"}, "--keys"},
      {{"--keys=F1,,F2"}, "--keys"},
      {{"--keys=F1,"}, "--keys"},
      {{"--keys=ab"}, "--keys"},
      {{"--keys"}, "--keys"},
      {{"--help=yes"}, "--help"},
      {{"--display=headless", "--x", "pic"}, "--x"},
      {{"--keys-file"}, "--keys-file"},
      {{"--keys-file="}, "--keys-file"},
      {{"--keys-file=/nonexistent/keys"}, "cannot open '/nonexistent/keys'"},
      {{"--keys-file", "/"}, "cannot open '/'"},
      {{"--version=1"}, "takes no value"},
      {{"--scale=0"}, "--scale"},
      {{"--scale=9"}, "--scale"},
      {{"--scale=2x"}, "--scale"},
      {{"--scale=-1"}, "--scale"},
      {{"--scale"}, "--scale"},
      {{"--fullscreen=yes"}, "takes no value"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_host_options(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_FALSE(parsed.ok());
    EXPECT_NE(why(parsed).find(c.named), std::string::npos) << why(parsed);
  }
  // Naming the option alone would not help with a long list, so the message must also quote the
  // one bad key among the good ones.
  EXPECT_NE(why(parse_host_options({"--keys=F1,Esc,F2"})).find("'Esc'"),
            std::string::npos);
}

// A file of the given bytes in a fresh directory.
struct KeysFile {
  // Must stay above path: members are initialised in the order they are declared, and path is
  // built from dir.
  InTempDir dir;
  fs::path path;
  explicit KeysFile(std::string_view bytes) : path(dir.path() / "keys") {
    // Binary mode and an explicit length keep the bytes exact, including CR LF and NUL, which the
    // tests below depend on. The file is closed within the constructor, so its content is complete
    // before the parser opens it.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

TEST(HostOptions, KeysFilesAndListsAddUpInOrder) {
  // Mixes the separators a file may hold: a comma with a blank, an empty line, leading blanks, CR
  // LF and a tab, with no line break at the end.
  const KeysFile file("F2, Up\n\n  q,Minus\r\n\tpgdn");
  const ParsedOptions parsed = parse_host_options(
      {"--keys=F1", "--keys-file=" + file.path.string(), "--keys", "x",
       "--keys-file", file.path.string(), "pic"});
  ASSERT_TRUE(parsed.ok()) << why(parsed);
  // F2, Up, q, Minus and PgDn: three extended keys of two bytes and two plain ones, eight bytes in
  // all. The file is named twice on the command line and so must appear twice, on either side of
  // 'x'.
  const std::vector<uint8_t> from_file = {0, 0x3C, 0, 0x48, 'q', 0x2D, 0, 0x51};
  std::vector<uint8_t> wanted = {0, 0x3B};
  wanted.insert(wanted.end(), from_file.begin(), from_file.end());
  wanted.push_back('x');
  wanted.insert(wanted.end(), from_file.begin(), from_file.end());
  EXPECT_EQ(bytes_of(parsed->keys), wanted);
  EXPECT_EQ(parsed->program_args, std::vector<std::string>{"pic"});
}

TEST(HostOptions, KeysFileWithAnUnknownNameIsRefusedWithItsLine) {
  struct Case {
    std::string bytes;
    std::string named;
  };
  // The first two rows use the same bytes, as a row can check only one piece of the message.
  // "F1,,F2" is accepted here although --keys refuses it, and an empty file simply gives no keys.
  // A NUL is no separator, so a hundred of them form one name, which is quoted by its first 16
  // bytes and "...".
  const Case cases[] = {
      {"F1\nF2 Esc\n", "unknown key 'Esc'"},
      {"F1\nF2 Esc\n", "line 2"},
      {"F1,,F2", ""},  // empty names between separators are no keys
      {std::string(100, '\0'),
       "unknown key '" + std::string(16, '\0') + "...'"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const KeysFile file(c.bytes);
    const ParsedOptions parsed =
        parse_host_options({"--keys-file=" + file.path.string()});
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // An empty text marks the rows that must be accepted.
    if (c.named.empty()) {
      EXPECT_TRUE(parsed.ok()) << why(parsed);
    } else {
      EXPECT_NE(why(parsed).find(c.named), std::string::npos) << why(parsed);
    }
  }
}

TEST(HostOptions, KeysFileDashIsStandardInput) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const std::string keys = "F5 F6\nMinus\n";
  // Written before anyone reads: these few bytes fit in the pipe's buffer, so the write does not
  // block.
  ASSERT_EQ(write(pipe_ends[1], keys.data(), keys.size()),
            static_cast<ssize_t>(keys.size()));
  // The reader sees the end of the input only when no write end is left open; otherwise the parse
  // below would wait forever.
  close(pipe_ends[1]);
  // The test process has one standard input for all its tests, so the real one is kept and put
  // back.
  const int saved = dup(STDIN_FILENO);
  dup2(pipe_ends[0], STDIN_FILENO);
  close(pipe_ends[0]);
  const ParsedOptions parsed = parse_host_options({"--keys-file", "-", "p"});
  // Restored before the first assertion on the result, because a failing ASSERT leaves the test at
  // once.
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_TRUE(parsed.ok()) << why(parsed);
  EXPECT_EQ(bytes_of(parsed->keys),
            (std::vector<uint8_t>{0, 0x3F, 0, 0x40, 0x2D}));
}

// ---------------------------------------------------------------- keyboard

// A display with keys of its own, counting how often it is shown.
class ScriptedDisplay final : public HostDisplay {
 public:
  explicit ScriptedDisplay(std::deque<PcKey> keys) : keys_(std::move(keys)) {}
  void present(const VideoAdapter&) override { ++presented; }
  // Gives the keys in order, then nullopt when none are left, which HostKeyboard answers with
  // Alt-X. Waits are counted even when there is no key to give.
  std::optional<PcKey> wait_key(const VideoAdapter&) override {
    ++waits;
    if (keys_.empty()) return std::nullopt;
    const PcKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int presented = 0;
  int waits = 0;

 private:
  std::deque<PcKey> keys_;
};

// The count is in bytes, not keys: an extended key takes two calls of read_key. Asking for an odd
// half leaves its scan code for the next read.
std::vector<uint8_t> read_bytes(Keyboard& keyboard, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(keyboard.read_key());
  return bytes;
}

TEST(HostKeyboard, HeadlessGivesTheListThenAltXForever) {
  VideoAdapter video;
  HeadlessDisplay display;
  int waits = 0;
  HostKeyboard keyboard(*keys_from_list("F1,z,Minus"), display, video,
                        [&] { ++waits; });
  EXPECT_EQ(read_bytes(keyboard, 4),
            (std::vector<uint8_t>{0, 0x3B, 'z', 0x2D}));
  // Four bytes but three keys: the callback runs once per key, and the scan code of F1 is handed
  // out without another wait.
  EXPECT_EQ(waits, 3);
  // Once the list is used up, each further key is Alt-X, so a program that keeps asking still gets
  // its way out. Fifty of them bring the waits from 3 to 53.
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(read_bytes(keyboard, 2), (std::vector<uint8_t>{0, 0x2D}));
  EXPECT_EQ(waits, 53);
}

TEST(HostKeyboard, DisplayKeysFollowTheListAndEndInAltX) {
  VideoAdapter video;
  ScriptedDisplay display({PcKey{'a', 0}, PcKey{0, scan::kUp}});
  HostKeyboard keyboard({PcKey{0, scan::kF2}}, display, video,
                        [&] { display.present(video); });
  // Nine bytes are five keys: F2 from the list, 'a' and Up from the display, then Alt-X twice. The
  // display is asked for the last four and has nothing to give for two of them.
  EXPECT_EQ(read_bytes(keyboard, 9),
            (std::vector<uint8_t>{0, 0x3C, 'a', 0, 0x48, 0, 0x2D, 0, 0x2D}));
  EXPECT_EQ(display.presented, 5);  // once per key waited for
  EXPECT_EQ(display.waits, 4);      // the scripted key needs no display
}

// ------------------------------------------------------------ mode notice

TEST(UnusableModeNotice, OncePerRunAndNotForTheClosingTextMode) {
  struct Case {
    std::vector<uint8_t> modes;
    int noticed_at;  // index of the mode set that gives the notice, or -1
  };
  // 03h right after a graphics mode is the program closing its view and gives no notice. As the
  // first mode, or straight after another 03h, it does: 5Fh, 03h, 03h is noticed at index 2. 13h
  // is usable and 12h is not, so 13h, 03h, 12h is noticed at index 2 as well. After 07h at index 0
  // the later 12h stays silent, since the notice was already given.
  const Case cases[] = {
      {{0x5F, 0x03, 0x5F, 0x03}, -1}, {{0x5C, 0x03, 0x5C, 0x03, 0x5C}, -1},
      {{0x03, 0x03, 0x03}, 0},        {{0x5F, 0x03, 0x03}, 2},
      {{0x07, 0x03, 0x07, 0x12}, 0},  {{0x13, 0x03, 0x12, 0x03}, 2},
  };
  for (const Case& c : cases) {
    UnusableModeNotice notice("ccdpic5");
    int noticed_at = -1;
    int count = 0;
    for (size_t i = 0; i < c.modes.size(); ++i) {
      if (notice.after_mode_set(describe_mode(c.modes[i]))) {
        ++count;
        noticed_at = static_cast<int>(i);
      }
    }
    SCOPED_TRACE(testing::PrintToString(c.modes));
    EXPECT_EQ(noticed_at, c.noticed_at);
    EXPECT_LE(count, 1);
  }
  // A fresh object is needed for the wording, because one that has given its notice says nothing
  // more.
  UnusableModeNotice notice("ccdpic5");
  EXPECT_EQ(notice.after_mode_set(describe_mode(0x07)),
            "ccdpic5: video mode 0x07 is not a 256-colour graphics mode of "
            "this adapter; showing a black 640 x 480 screen");
}

// ------------------------------------------------------------- whole runs

TEST(HostRun, BadOptionsEndWithStatusTwoBeforeTheProgramRuns) {
  for (const char* bad :
       {"--bogus", "--display=tv", "--snapshot=", "--keys=F1,Esc"}) {
    // Set only inside the lambda. The comma expression there sets it and then returns 0, so a
    // status of 2 can come only from the host.
    bool ran = false;
    const HostRun run = run_in_process(
        kInfo, [&](int, char**, Platform&) { return ran = true, 0; },
        {bad, "pic.ccd"});
    // Six characters are enough to tell the options apart and leave out the value: "--display=tv"
    // becomes "--disp" and "--keys=F1,Esc" becomes "--keys".
    const std::string option(std::string_view(bad).substr(0, 6));
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_FALSE(ran) << bad;
    EXPECT_TRUE(run.plain_console.empty()) << bad;
    EXPECT_NE(run.errors.find(option), std::string::npos) << run.errors;
  }
}

TEST(HostMessage, ControlBytesAreEscaped) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // A backslash is doubled so that typed text such as \x1B cannot be confused with an escaped
  // byte. 9Bh is escaped because terminals may take it as the start of a control sequence, like
  // ESC [. Some literals are split because a hex escape swallows the hex digits that follow:
  // "\x9b2J" would be read as \x9b2. The NUL row needs its explicit length.
  const Case cases[] = {
      {"plain words, 100%", "plain words, 100%"},
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
      {"a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
      {std::string("\0\x7f", 2), "\\x00\\x7F"},
      {"grüße →", "grüße →"},
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J"},  // C1 control in UTF-8
      {"\x9b"
       "2J \xff \xc3",
       "\\x9B2J \\xFF \\xC3"},  // not UTF-8
      {"\xc0\xaf \xed\xa0\x80",
       "\\xC0\\xAF \\xED\\xA0\\x80"},  // overlong, surrogate
      {"\xc2\x9f|\xc2\xa0|",
       "\\xC2\\x9F|\xc2\xa0|"},  // the last C1 control; no-break space
      {"\xf0\x8f\xbf\xbf \xf0\x9f\x9b\xb0",
       "\\xF0\\x8F\\xBF\\xBF \xf0\x9f\x9b\xb0"},  // overlong; U+1F6F0
  };
  for (const Case& c : cases)
    EXPECT_EQ(escape_control_bytes(c.text), c.shown)
        << testing::PrintToString(c.text);
  // The title shows the picture name but not the later word "800", with its control bytes escaped
  // as in messages.
  EXPECT_EQ(window_title("ccdpic5", {"im\x1b]0;x\a", "800"}),
            "ccdpic5 - im\\x1B]0;x\\x07");
}

// Only the line breaks that end the messages are control bytes.
bool no_raw_control_bytes(const std::string& text) {
  return std::ranges::none_of(text, [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
    // cast keeps UTF-8 text from being reported.
    const auto byte = static_cast<uint8_t>(c);
    return (byte < 0x20 && byte != '\n') || byte == 0x7F;
  });
}

TEST(HostRun, WordsFromTheCommandLineReachStderrEscaped) {
  InTempDir temp;
  // A plain file used as a parent directory: no folder can be made below it, so the snapshot
  // option fails and its message has to quote the path.
  const fs::path file = temp.path() / "plain_file";
  std::fclose(std::fopen(file.c_str(), "w"));
  // Each row brings an ESC into a message by another way: an unknown option, an unknown key name,
  // a snapshot folder and a keys file that does not open.
  const std::vector<std::vector<std::string>> command_lines = {
      {"--\x1b]0;owned\x07", "pic"},
      {"--keys=F1,\x1b[2J\x1b[H", "pic"},
      {"--display=headless", "--snapshot=" + (file / "\x1b[31mred").string(),
       "pic"},
      {"--keys-file", "/nonexistent/\r\x1b[K", "pic"},
  };
  for (const auto& words : command_lines) {
    const HostRun run = run_in_process(
        kInfo, [](int, char**, Platform&) { return 0; }, words);
    SCOPED_TRACE(testing::PrintToString(words));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(no_raw_control_bytes(run.errors)) << run.errors;
    // Without this check an empty message, or one that drops the word, would pass the check above.
    EXPECT_NE(run.errors.find("\\x1B"), std::string::npos) << run.errors;
  }
}

TEST(HostRun, WindowThatCannotBeShownIsRefused) {
#ifdef CCD_HAVE_WINDOW
  // With a reachable window the option is valid and the run would open one, so there is no refusal
  // to test. A build without window support does not have this check and must always refuse.
  if (window_display_reachable()) GTEST_SKIP() << "a window can be shown here";
#endif
  bool ran = false;
  const HostRun run = run_in_process(
      kInfo, [&](int, char**, Platform&) { return ran = true, 0; },
      {"--display=window", "pic.ccd"});
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(run.errors.find("--display=window"), std::string::npos);
}

TEST(HostRun, HelpAndVersion) {
  // ADD_FAILURE records the failure but does not leave the function, so a value must still be
  // returned; 9 differs from the status 0 expected below.
  const auto never = [](int, char**, Platform&) -> int {
    ADD_FAILURE();
    return 9;
  };
  const HostRun help = run_in_process(kInfo, never, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text :
       {"--display=headless", "--display=window",
        "--keys=", "--snapshot=", "PgDn", "AltX",
        "ccdpic5 [platform options] <picture file>", "800", "nomean", "view"})
    EXPECT_NE(help.plain_console.find(text), std::string::npos) << text;
  const HostRun version = run_in_process(kInfo, never, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.plain_console, "ccdpic5 version 5.1\n");
}

TEST(HostRun, ProgramGetsItsOwnCommandLineAndGivesTheStatus) {
  std::vector<std::string> seen;
  const HostRun run = run_headless(
      kInfo,
      [&](int argc, char** argv, Platform&) {
        // Copies the words into strings, since they are compared only after the run has ended.
        // "--not-ours" arrives untouched because it follows the picture name, while the scripted
        // keys must not appear among the words.
        seen.assign(argv, argv + argc);
        // C programs may rely on the null pointer that ends argv, as main guarantees it.
        EXPECT_EQ(argv[argc], nullptr);
        return 7;
      },
      {.program_args = {"im9999", "800", "--not-ours"}, .keys = "F1"});
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"ccdpic5", "im9999", "800",
                                            "--not-ours"}));
}

TEST(HostRun, ProcessExitGivesItsStatusAndThePlainConsoleAtTheEnd) {
  const HostRun run = run_headless(kInfo,
                                   [](int, char**, Platform& pc) -> int {
                                     pc.console.printf("Cannot OPEN File x \n");
                                     // Does not return, which is why the lambda can promise an int
                                     // without a return statement. The status must reach the
                                     // caller, and the text printed before it must still come out
                                     // although no mode was set.
                                     pc.exit(1);
                                   },
                                   {});
  EXPECT_EQ(run.status, 1);
  TextConsole expected;
  expected.printf("Cannot OPEN File x \n");
  EXPECT_EQ(run.plain_console, render_plain(expected));
}

TEST(HostRun, PlainConsoleIsPrintedOnceJustBeforeTheFirstModeSet) {
  const HostRun run = run_headless(kInfo,
                                   [](int, char**, Platform& pc) {
                                     pc.console.textcolor(10);
                                     pc.console.cprintf("banner");
                                     pc.console.printf("\nloaded\n");
                                     // The console text goes out here. What is printed after this
                                     // point must be missing from the result, and the second 5Fh
                                     // must not print the text again.
                                     pc.video.set_mode(0x5F);
                                     pc.console.printf("too late\n");
                                     pc.keyboard.read_key();
                                     pc.video.set_mode(0x03);
                                     pc.video.set_mode(0x5F);
                                     pc.video.set_mode(0x03);
                                     return 1;
                                   },
                                   {});
  // Replays just the writes made before the first mode set on a console of its own, so the
  // comparison does not depend on how render_plain lays out the text.
  TextConsole expected;
  expected.textcolor(10);
  expected.cprintf("banner");
  expected.printf("\nloaded\n");
  EXPECT_EQ(run.plain_console, render_plain(expected));
  EXPECT_EQ(run.errors, "");  // 03h between and after views is normal
}

TEST(HostRun, TerminalFollowsTheConsoleWhileTheProgramRuns) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  long written_during_run = 0;
  const int status = run_host({"--display=headless"}, kInfo,
                              [&](int, char**, Platform& pc) {
                                pc.console.cprintf("live text");
                                std::fflush(out);
                                // Measured inside the program: a position above 0 proves that text
                                // goes out as it is written, not only when the run ends.
                                written_during_run = std::ftell(out);
                                return 1;
                              },
                              {out, err, true});
  EXPECT_EQ(status, 1);
  EXPECT_GT(written_during_run, 0);
  // C requires a repositioning between writing to a stream and reading from it, and the reading
  // has to start at the beginning.
  std::rewind(out);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), out));
  EXPECT_NE(text.find("live text"), std::string::npos);
  // An escape sequence shows that the terminal form was written and not the plain text of the
  // other runs.
  EXPECT_NE(text.find("\x1b["), std::string::npos);
  std::fclose(out);
  std::fclose(err);
}

TEST(HostRun, TextModeClearsTheConsole) {
  std::string line_after;
  int column_after = 0;
  uint8_t attribute_after = 0;
  run_headless(kInfo,
               [&](int, char**, Platform& pc) {
                 pc.video.set_mode(0x5F);
                 // A colour other than the normal one, so that the reset of the attribute by the
                 // text mode can be seen.
                 pc.console.textcolor(12);
                 pc.console.cprintf("left over");
                 pc.video.set_mode(0x03);
                 // Read inside the program, because the console belongs to the run and is not part
                 // of its result.
                 line_after = pc.console.line_text(1);
                 column_after = pc.console.wherex();
                 attribute_after = pc.console.current_attribute();
                 return 1;
               },
               {});
  EXPECT_EQ(line_after, std::string(80, ' '));
  EXPECT_EQ(column_after, 1);
  EXPECT_EQ(attribute_after, kNormalAttribute);
}

TEST(HostRun, UnusableModeIsNoticedOnceOnStderr) {
  const HostRun run =
      run_headless(kInfo,
                   [](int, char**, Platform& pc) {
                     // The notice comes at the first 07h; neither the 03h sets nor the second 07h
                     // may add a line. The whole of standard error is compared, so a repeated
                     // notice would fail.
                     for (uint8_t mode : {0x07, 0x03, 0x07, 0x03})
                       pc.video.set_mode(mode);
                     return 1;
                   },
                   {});
  EXPECT_EQ(run.errors,
            "ccdpic5: video mode 0x07 is not a 256-colour graphics mode of "
            "this adapter; showing a black 640 x 480 screen\n");
}

TEST(HostRun, ScriptedKeysReachTheProgram) {
  std::vector<uint8_t> bytes;
  run_headless(kInfo,
               [&](int, char**, Platform& pc) {
                 // Ten reads cover F10 and PgDn with two bytes each, Z and Minus with one each,
                 // and then two Alt-X pairs once the list is empty.
                 for (int i = 0; i < 10; ++i)
                   bytes.push_back(pc.keyboard.read_key());
                 return 1;
               },
               {.keys = "F10,PgDn,Z,Minus"});
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0x44, 0, 0x51, 'Z', 0x2D, 0, 0x2D,
                                         0, 0x2D}));
}

// --------------------------------------------------------------- snapshots

TEST(HostRun, SnapshotsAreTakenAtEachWaitOnTheGraphicsScreen) {
  InTempDir temp;
  // Two levels that do not exist yet, so the run has to create the parents too.
  const fs::path dir = temp.path() / "nested" / "shots";
  const HostRun run = run_headless(
      kInfo,
      [](int, char**, Platform& pc) {
        pc.keyboard.read_key();  // still on the text screen: no snapshot
        pc.video.set_mode(0x13);
        // The values are chosen to test the widening to 8 bits: 63 gives 252 | 3 = 255, 32 gives
        // 128 | 2 = 130, and 1 gives 4 | 0 = 4.
        pc.video.set_dac(1, 63, 32, 1);
        pc.video.write_pixel(5, 7, 1);
        pc.video.write_pixel(319, 199, 9);
        pc.keyboard.read_key();  // 000.png; F1 gives 0 ...
        pc.keyboard.read_key();  // ... then its scan code, without a wait
        pc.video.write_pixel(5, 7, 2);
        pc.keyboard.read_key();  // 001.png
        return 1;
      },
      {.keys = "x,F1", .snapshot_dir = dir});
  // Four reads leave two files: the first wait is on the text screen and the scan code of F1 needs
  // no wait. The last wait comes after the list is used up and is still recorded.
  ASSERT_EQ(run.snapshots,
            (std::vector<fs::path>{dir / "000.png", dir / "001.png"}));

  const auto first = read_png_picture(run.snapshots[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 320u);
  EXPECT_EQ(first->height, 200u);
  // A palette picture keeps the colour numbers themselves, so pixels can be checked by index apart
  // from their colours.
  EXPECT_EQ(first->colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(first->bit_depth, 8);
  ASSERT_EQ(first->palette.size(), 256u);
  EXPECT_EQ(first->index(5, 7), 1);
  EXPECT_EQ(first->index(319, 199), 9);
  EXPECT_EQ(first->index(6, 7), 0);
  // 6-bit v becomes (v << 2) | (v >> 4).
  EXPECT_EQ(first->palette[1], (std::array<uint8_t, 3>{255, 130, 4}));
  // Colour 9 was not set by the program, so this is the palette that came with the mode: 6-bit
  // values 21, 21, 63 widen to 85, 85, 255.
  EXPECT_EQ(first->palette[9], (std::array<uint8_t, 3>{85, 85, 255}));
  EXPECT_EQ(first->palette[0], (std::array<uint8_t, 3>{0, 0, 0}));

  const auto second = read_png_picture(run.snapshots[1]);
  ASSERT_TRUE(second);
  // The same pixel was 1 in the first file, so each snapshot holds the screen as it was at its own
  // wait.
  EXPECT_EQ(second->index(5, 7), 2);
}

TEST(HostRun, ScreenOfAModeOutsideTheTableIsBlack640By480) {
  InTempDir temp;
  const HostRun run = run_headless(kInfo,
                                   [](int, char**, Platform& pc) {
                                     pc.video.set_mode(0x07);
                                     // Must leave no trace: the picture below has to be black
                                     // throughout.
                                     pc.video.write_pixel(1, 1, 15);
                                     pc.keyboard.read_key();
                                     return 1;
                                   },
                                   {.snapshot_dir = temp.path()});
  ASSERT_EQ(run.snapshots.size(), 1u);
  const auto picture = read_png_picture(run.snapshots[0]);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 640u);
  EXPECT_EQ(picture->height, 480u);
  EXPECT_TRUE(
      std::ranges::all_of(picture->rows, [](uint8_t b) { return b == 0; }));
}

TEST(HostRun, SnapshotDirectoryThatCannotBeMadeIsABadOption) {
  InTempDir temp;
  // No directory can be made beneath a plain file, so "sub" fails whatever rights the test runs
  // with.
  const fs::path file = temp.path() / "plain_file";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  bool ran = false;
  const HostRun run =
      run_headless(kInfo, [&](int, char**, Platform&) { return ran = true, 0; },
                   {.snapshot_dir = file / "sub"});
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(run.errors.find("--snapshot"), std::string::npos);
}

}  // namespace
}  // namespace ccd
