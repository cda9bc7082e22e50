// The terminal display's key sequences, picture layout and symbols.
#include "host/displays/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/displays/terminal/picture_layout.h"
#include "host/displays/terminal/symbol_sets.h"
#include "host/displays/terminal/terminal_notes.h"
#include "host/native/host_options.h"
#include "pc/keyboard/scan_codes.h"
#include "testkit/host_run.h"
#include "testkit/outcome_text.h"

namespace ccd {

using test::why;

namespace {

constexpr PcKey ext(uint8_t scan) { return PcKey{0, scan}; }
constexpr PcKey chr_key(uint8_t code) { return PcKey{code, 0}; }

std::vector<PcKey> parse(const std::string& bytes) {
  TerminalKeyParser parser;
  std::vector<PcKey> keys;
  parser.feed(bytes, keys);
  parser.flush(keys);
  return keys;
}

struct SequenceCase {
  const char* bytes;
  std::vector<PcKey> keys;
};

TEST(TerminalKeys, SequencesGiveThePcScanCodes) {
  const SequenceCase cases[] = {
      // Function keys: SS3 (xterm), CSI ~ (xterm, VT220), Linux console.
      {"\x1bOP", {ext(scan::kF1)}},
      {"\x1bOQ", {ext(scan::kF2)}},
      {"\x1bOR", {ext(scan::kF3)}},
      {"\x1bOS", {ext(scan::kF4)}},
      {"\x1b[11~", {ext(scan::kF1)}},
      {"\x1b[14~", {ext(scan::kF4)}},
      {"\x1b[15~", {ext(scan::kF5)}},
      {"\x1b[17~", {ext(scan::kF6)}},
      {"\x1b[18~", {ext(scan::kF7)}},
      {"\x1b[19~", {ext(scan::kF8)}},
      {"\x1b[20~", {ext(scan::kF9)}},
      {"\x1b[21~", {ext(scan::kF10)}},
      {"\x1b[23~", {ext(scan::kF11)}},
      {"\x1b[24~", {ext(scan::kF12)}},
      {"\x1b[[A", {ext(scan::kF1)}},
      {"\x1b[[B", {ext(scan::kF2)}},
      {"\x1b[[E", {ext(scan::kF5)}},
      // Cursor keys in both cursor modes.
      {"\x1b[A", {ext(scan::kUp)}},
      {"\x1b[B", {ext(scan::kDown)}},
      {"\x1b[C", {ext(scan::kRight)}},
      {"\x1b[D", {ext(scan::kLeft)}},
      {"\x1bOA", {ext(scan::kUp)}},
      {"\x1bOB", {ext(scan::kDown)}},
      {"\x1bOC", {ext(scan::kRight)}},
      {"\x1bOD", {ext(scan::kLeft)}},
      {"\x1b[H", {ext(scan::kHome)}},
      {"\x1b[F", {ext(scan::kEnd)}},
      {"\x1bOH", {ext(scan::kHome)}},
      {"\x1bOF", {ext(scan::kEnd)}},
      {"\x1b[1~", {ext(scan::kHome)}},
      {"\x1b[7~", {ext(scan::kHome)}},
      {"\x1b[4~", {ext(scan::kEnd)}},
      {"\x1b[8~", {ext(scan::kEnd)}},
      {"\x1b[2~", {ext(scan::kIns)}},
      {"\x1b[3~", {ext(scan::kDel)}},
      {"\x1b[5~", {ext(scan::kPgUp)}},
      {"\x1b[6~", {ext(scan::kPgDn)}},
      // Modifiers: Shift keeps a cursor key, Ctrl gives its own code.
      {"\x1b[1;2A", {ext(scan::kUp)}},
      {"\x1b[1;5D", {ext(scan::kCtrlLeft)}},
      {"\x1b[5;5~", {ext(scan::kCtrlPgUp)}},
      {"\x1b[1;2P", {ext(scan::kShiftF1)}},
      {"\x1b[15;5~", {ext(scan::kCtrlF1 + 4)}},
      {"\x1b[1;3Q", {ext(scan::kAltF1 + 1)}},
      {"\x1b[Z", {ext(scan::kShiftTab)}},
      // Alt as ESC first; characters as themselves.
      {"\x1bx", {ext(scan::kAltX)}},
      {"\x1bX", {ext(scan::kAltX)}},
      {"\x1bq", {ext(scan::kAltQ)}},
      {"\x1b"
       "a",
       {ext(scan::kAltA)}},
      {"\x1bm", {ext(scan::kAltX + 5)}},
      {"\x1b"
       "1",
       {ext(scan::kAlt1)}},
      {"-", {chr_key(chr::kMinus)}},
      {"a", {chr_key('a')}},
      {"\r", {chr_key(chr::kEnter)}},
      {"\x7f", {chr_key(chr::kBackspace)}},
      {"\t", {chr_key(chr::kTab)}},
      {"\x1b", {chr_key(chr::kEscape)}},
      {"\x1b\x1b[A", {chr_key(chr::kEscape), ext(scan::kUp)}},
      // Several keys in one read keep their order.
      {"\x1b[17~\x1b[C-",
       {ext(scan::kF6), ext(scan::kRight), chr_key(chr::kMinus)}},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(parse(c.bytes), c.keys)
        << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TerminalKeys, NulIsCtrlAt) {
  EXPECT_EQ(parse(std::string("\0", 1)),
            std::vector<PcKey>{ext(scan::kCtrlAt)});
}

TEST(TerminalKeys, SequencesSplitIntoPiecesWaitForTheirEnd) {
  const std::string bytes = "\x1b[1;5D\x1b[24~\x1bOP\x1bx-\x1b[[C";
  const std::vector<PcKey> whole = parse(bytes);
  ASSERT_EQ(whole.size(), 6u);
  // Every way of cutting the bytes in two, and byte by byte.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    TerminalKeyParser parser;
    std::vector<PcKey> keys;
    parser.feed(bytes.substr(0, cut), keys);
    parser.feed(bytes.substr(cut), keys);
    EXPECT_EQ(keys, whole) << "cut at " << cut;
    EXPECT_FALSE(parser.waiting());
  }
  TerminalKeyParser parser;
  std::vector<PcKey> keys;
  for (char byte : bytes) parser.feed(std::string(1, byte), keys);
  EXPECT_EQ(keys, whole);
  // A piece that ends inside a sequence gives nothing until it is done.
  TerminalKeyParser halfway;
  std::vector<PcKey> none;
  halfway.feed("\x1b[2", none);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(halfway.waiting());
  halfway.feed("4~", none);
  EXPECT_EQ(none, std::vector<PcKey>{ext(scan::kF12)});
}

TEST(TerminalKeys, UnknownBytesAreDropped) {
  const char* noise[] = {
      "\x1b[99~",     // no such key
      "\x1b[1;2;3A",  // too many parameters
      "\x1b[?1;2c",   // a terminal's report
      // Answers to the questions of a run's start that came too late:
      // xterm's device attributes, longer than any key, and its graphics
      // limit.
      "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "\x1b[?2;0;1000;1000S",
      "\x1b[1$A",               // an intermediate byte
      "\x1bOZ",                 // no such SS3 key
      "\x1b[[Z",                // no such Linux console key
      "\x1b]11;rgb:0/0/0\x07",  // OSC report, BEL-ended
      "\x1b_Gi=1;OK\x1b\\",     // kitty's answer
      "\x1bP1$r0m\x1b\\",       // DCS report
      "\xc3\xa9",               // UTF-8 é: no PC key here
      "\xe2\x82\xac",           // UTF-8 €
      "\x80\xbf\xff",           // stray bytes
      "\x1b\r",                 // Alt+Enter
      "\x1b[1;9A",              // Meta+Up
      "\x1b[24;2~",             // Shift+F12
      "\x1b[",                  // broken off
      "\x1b[12",                // broken off
  };
  for (const char* bytes : noise) {
    EXPECT_TRUE(parse(bytes).empty())
        << "bytes: " << testing::PrintToString(std::string(bytes));
    // What follows the noise is read as usual.
    EXPECT_EQ(parse(std::string(bytes) + "\x1b[15~-"),
              (std::vector<PcKey>{ext(scan::kF5), chr_key(chr::kMinus)}))
        << "bytes: " << testing::PrintToString(std::string(bytes));
  }
  // A sequence cut off by another one: the new one still counts.
  EXPECT_EQ(parse("\x1b[1\x1b[B"), std::vector<PcKey>{ext(scan::kDown)});
  // An endless sequence (longer than any report) is given up and does not
  // hold the keys after it.
  const std::vector<PcKey> after_endless =
      parse(std::string("\x1b[") + std::string(300, '1') + "-");
  ASSERT_FALSE(after_endless.empty());
  EXPECT_EQ(after_endless.back(), chr_key(chr::kMinus));
}

TEST(TerminalKeys, ArbitraryBytesNeverCrash) {
  // Every byte pair and a long pseudo-random stream: the parser keeps
  // little and always ends waiting for at most one sequence.
  TerminalKeyParser parser;
  std::vector<PcKey> keys;
  uint32_t state = 12345;
  std::string bytes;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 24);
  }
  parser.feed(bytes, keys);
  parser.flush(keys);
  EXPECT_FALSE(parser.waiting());
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const char pair[2] = {static_cast<char>(a), static_cast<char>(b)};
      parser.feed(std::string(pair, 2), keys);
    }
  }
  parser.flush(keys);
  EXPECT_FALSE(parser.waiting());
}

TEST(PictureLayout, PixelFormsScaleByWholeFactorsWhenPixelsAreKnown) {
  // 200 x 60 cells of 10 x 20 pixels: 2000 x 1200 pixels, 59 usable rows
  // (1180 pixels): 640 x 480 fits twice.
  const PictureLayout layout = lay_out_picture(640, 480, {200, 60, 2000, 1200},
                                               TerminalForm::sixel, 10, 20);
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.image_width, 1280);
  EXPECT_EQ(layout.image_height, 960);
  EXPECT_EQ(layout.columns, 128);
  EXPECT_EQ(layout.rows, 48);
  EXPECT_EQ(layout.cell_width, 10);
  EXPECT_EQ(layout.cell_height, 20);
  EXPECT_EQ(layout.column, 1 + (200 - 128) / 2);
  EXPECT_EQ(layout.row, 1 + (59 - 48) / 2);
  // 80 x 31 cells of 8 x 16: exactly 640 x 480 above the last row.
  const PictureLayout exact = lay_out_picture(640, 480, {80, 31, 640, 496},
                                              TerminalForm::kitty, 10, 20);
  EXPECT_EQ(exact.scale, 1);
  EXPECT_EQ(exact.columns, 80);
  EXPECT_EQ(exact.rows, 30);
  EXPECT_EQ(exact.column, 1);
  EXPECT_EQ(exact.row, 1);
}

struct ShrinkCase {
  int frame_w, frame_h;
  TerminalSize terminal;
  int scale, image_w, image_h, columns, rows;
};

TEST(PictureLayout, TooSmallOrHugeTerminalsKeepTheShapeWithinTheBudget) {
  const ShrinkCase cases[] = {
      // 640 x 384 pixels above the last row: 800 x 600 shrunk to its height.
      {800, 600, {80, 25, 640, 400}, 0, 512, 384, 64, 24},
      // No pixel size: the default cells of 10 x 20, 800 x 480 pixels.
      {640, 480, {80, 25, 0, 0}, 1, 640, 480, 64, 24},
      // 20 x 5 cells: 200 x 80 pixels.
      {640, 480, {20, 5, 0, 0}, 0, 106, 80, 11, 4},
      // 1600 x 800 cells of 10 x 20 would take 16000 pixels: the budget of
      // 4096 allows 6 times 640 x 480.
      {640, 480, {1600, 800, 0, 0}, 6, 3840, 2880, 384, 144},
      // A terminal telling huge cells: the same budget.
      {800, 600, {2, 2, 65535, 65535}, 5, 4000, 3000, 1, 1},
      // A pixel size smaller than the cells: not believed.
      {640, 480, {80, 31, 40, 20}, 1, 640, 480, 64, 24},
  };
  for (const ShrinkCase& c : cases) {
    const PictureLayout layout = lay_out_picture(
        c.frame_w, c.frame_h, c.terminal, TerminalForm::sixel, 10, 20);
    SCOPED_TRACE(std::to_string(c.terminal.columns) + "x" +
                 std::to_string(c.terminal.rows));
    EXPECT_EQ(layout.scale, c.scale);
    EXPECT_EQ(layout.image_width, c.image_w);
    EXPECT_EQ(layout.image_height, c.image_h);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
  }
}

TEST(PictureLayout, PixelFormsStayWithinTheLimitTheTerminalTells) {
  // xterm at 130 x 50 cells of 10 x 20: 1300 x 980 pixels above the last
  // row, where 640 x 480 fits twice, but xterm draws no sixel image over
  // its limit.
  const TerminalSize xterm{130, 50, 1300, 1000};
  struct Case {
    ImageLimit limit;
    int scale, image_w, image_h;
  };
  const Case cases[] = {
      {{}, 2, 1280, 960},                // no limit told
      {{1000, 1000}, 1, 640, 480},       // xterm's default
      {{2000, 2000}, 2, 1280, 960},      // larger than the cells hold
      {{600, 400}, 0, 533, 400},         // smaller than the screen
      {{100000, 100000}, 2, 1280, 960},  // the budget still holds
  };
  for (const Case& c : cases) {
    const PictureLayout layout =
        lay_out_picture(640, 480, xterm, TerminalForm::sixel, 10, 20, c.limit);
    SCOPED_TRACE(std::to_string(c.limit.width));
    EXPECT_EQ(layout.scale, c.scale);
    EXPECT_EQ(layout.image_width, c.image_w);
    EXPECT_EQ(layout.image_height, c.image_h);
  }
  const PictureLayout huge =
      lay_out_picture(640, 480, {1600, 800, 0, 0}, TerminalForm::sixel, 10, 20,
                      {100000, 100000});
  EXPECT_EQ(huge.image_width, 3840);
  EXPECT_FALSE(pixel_size_known({1600, 800, 0, 0}));
  EXPECT_TRUE(pixel_size_known(xterm));
}

TEST(PictureLayout, SymbolsFillTheTerminalWithTheFramesShape) {
  // Cells twice as high as wide: 4:3 needs 2:3 as many rows as columns.
  const PictureLayout wide =
      lay_out_picture(640, 480, {200, 50, 0, 0}, TerminalForm::symbols, 10, 20);
  EXPECT_EQ(wide.rows, 49);
  EXPECT_EQ(wide.columns, 131);  // 49 * 20 * 640 / (480 * 10) = 130.7
  EXPECT_EQ(wide.column, 1 + (200 - 131) / 2);
  const PictureLayout narrow =
      lay_out_picture(640, 480, {60, 50, 0, 0}, TerminalForm::symbols, 10, 20);
  EXPECT_EQ(narrow.columns, 60);
  EXPECT_EQ(narrow.rows, 23);  // 60 * 10 * 480 / (640 * 20) = 22.5
  EXPECT_EQ(narrow.row, 1 + (49 - 23) / 2);
  EXPECT_FALSE(wide.cut_to_budget);
  EXPECT_FALSE(narrow.cut_to_budget);
  // Nothing fits on a terminal of one row.
  const PictureLayout none =
      lay_out_picture(640, 480, {80, 1, 0, 0}, TerminalForm::symbols, 10, 20);
  EXPECT_EQ(none.columns, 0);
  EXPECT_EQ(none.rows, 0);
}

struct CellBudgetCase {
  TerminalSize terminal;
  int columns, rows;
  bool cut;
};

TEST(PictureLayout, SymbolsStayWithinTheCellBudget) {
  const CellBudgetCase cases[] = {
      // 2000 x 1000 cells of 10 x 20: the budget's 216 rows, 4:3 kept.
      {{2000, 1000, 0, 0}, 576, 216, true},  // 216 * 20 * 640 / 4800 = 576
      // 4096 x 4096 cells of one pixel each: 216 rows, 288 columns.
      {{4096, 4096, 4096, 4096}, 288, 216, true},
      // Cells of 2 x 5 pixels fill the budget's 640 columns.
      {{4096, 4096, 8192, 20480}, 640, 192, true},
      // Wider than the budget, but the rows bound the picture first.
      {{1000, 100, 0, 0}, 264, 99, false},  // 99 * 20 * 640 / 4800 = 264
      // A 4K screen in a 6 x 10 font: within the budget, nothing cut.
      {{640, 217, 3840, 2170}, 480, 216, false},
  };
  for (const CellBudgetCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.terminal.columns) + "x" +
                 std::to_string(c.terminal.rows));
    const PictureLayout layout =
        lay_out_picture(640, 480, c.terminal, TerminalForm::symbols, 10, 20);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.cut_to_budget, c.cut);
    EXPECT_LE(layout.columns, kFrameCellBudget.columns);
    EXPECT_LE(layout.rows, kFrameCellBudget.rows);
  }
  const std::string note =
      cell_budget_note({4096, 4096, 4096, 4096},
                       lay_out_picture(640, 480, {4096, 4096, 4096, 4096},
                                       TerminalForm::symbols, 10, 20));
  EXPECT_NE(note.find("tells 4096 x 4096 cells"), std::string::npos) << note;
  EXPECT_NE(note.find("640 x 216 at most"), std::string::npos) << note;
  EXPECT_NE(note.find("took 288 x 216 cells"), std::string::npos) << note;
}

TEST(SymbolSets, NamesAreReadJoinedByPlus) {
  const auto block = symbol_set_named("block");
  const auto ascii = symbol_set_named("ascii");
  const auto both = symbol_set_named("block+ascii");
  ASSERT_TRUE(block && ascii && both);
  EXPECT_NE(block, ascii);
  EXPECT_EQ(both->classes, block->classes | ascii->classes);
  EXPECT_EQ(symbol_set_named("ascii+block"), both);
  for (const char* bad : {"", "block+", "+block", "blocks", "Block", "a+b"})
    EXPECT_FALSE(symbol_set_named(bad)) << bad;
  // Every class the names list is one of them.
  const std::string names = symbol_class_names();
  EXPECT_NE(names.find("sextant"), std::string::npos) << names;
  EXPECT_NE(names.find(" and all"), std::string::npos) << names;
}

TEST(SymbolSets, TerminalsGetWhatTheirFontsHold) {
  struct Case {
    std::vector<std::string> environment;
    const char* set;
  };
  const Case cases[] = {
      {{}, "block+ascii"},
      {{"TERM=xterm-256color"}, "block+ascii"},
      {{"TERM=screen", "TERM_PROGRAM=tmux"}, "block+ascii"},
      // xterm itself: its core fonts by their short names are ISO 8859-1.
      {{"TERM=xterm", "XTERM_VERSION=XTerm(379)"}, "ascii"},
      // ... even started from a terminal that draws more.
      {{"TERM=xterm", "XTERM_VERSION=XTerm(379)", "VTE_VERSION=7600"}, "ascii"},
      {{"TERM=linux"}, "console+ascii"},
      {{"TERM=xterm-kitty"}, "block+sextant+ascii"},
      {{"TERM=xterm-kitty", "XTERM_VERSION=XTerm(379)"}, "block+sextant+ascii"},
      {{"TERM=xterm-256color", "KITTY_WINDOW_ID=1"}, "block+sextant+ascii"},
      {{"TERM=foot-extra"}, "block+sextant+ascii"},
      {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, "block+sextant+ascii"},
      {{"TERM=xterm-256color", "VTE_VERSION=6200"}, "block+sextant+ascii"},
      {{"TERM=xterm-256color", "VTE_VERSION=6003"}, "block+ascii"},
      {{"TERM=xterm-256color", "VTE_VERSION=x"}, "block+ascii"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.environment));
    std::vector<std::string> entries = c.environment;
    std::vector<char*> environment;
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
    EXPECT_EQ(terminal_symbol_set(environment.data()),
              symbol_set_named(c.set).value());
  }
}

TEST(SymbolSets, ChafaIsAskedForTheClassesAndTheSpace) {
  const ChafaSymbols ascii = chafa_symbols(symbol_set_named("ascii").value());
  const ChafaSymbols block = chafa_symbols(symbol_set_named("block").value());
  EXPECT_NE(ascii.tags, block.tags);
  EXPECT_NE(ascii.tags & block.tags, 0u);  // the space
  EXPECT_TRUE(ascii.symbols.empty());
  // The console's eight block elements, one by one.
  const ChafaSymbols console =
      chafa_symbols(symbol_set_named("console").value());
  EXPECT_EQ(console.symbols.size(), 8u);
  EXPECT_EQ(console.tags, ascii.tags & block.tags);
}

TEST(TerminalOptions, FormAndDisplayAreRead) {
  struct Case {
    std::vector<std::string> words;
    DisplayChoice display;
    TerminalForm form;
  };
  const Case cases[] = {
      {{"pic"}, DisplayChoice::automatic, TerminalForm::automatic},
      {{"--display=terminal", "pic"},
       DisplayChoice::terminal,
       TerminalForm::automatic},
      {{"--terminal=kitty", "pic"},
       DisplayChoice::automatic,
       TerminalForm::kitty},
      {{"--terminal", "iterm", "pic"},
       DisplayChoice::automatic,
       TerminalForm::iterm},
      {{"--display=terminal", "--terminal=sixel"},
       DisplayChoice::terminal,
       TerminalForm::sixel},
      {{"--terminal=sixel", "--terminal=symbols"},
       DisplayChoice::automatic,
       TerminalForm::symbols},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const ParsedOptions parsed = parse_host_options(c.words);
    ASSERT_TRUE(parsed.ok()) << why(parsed);
    EXPECT_EQ(parsed->display, c.display);
    EXPECT_EQ(parsed->terminal_form, c.form);
  }
  for (const char* bad : {"--terminal=ascii", "--terminal=", "--terminal"}) {
    const ParsedOptions parsed = parse_host_options({bad});
    EXPECT_NE(why(parsed).find("--terminal"), std::string::npos) << bad;
  }
}

TEST(TerminalOptions, SymbolsAreRead) {
  EXPECT_FALSE(parse_host_options({"pic"})->symbols);
  EXPECT_EQ(parse_host_options({"--symbols=sextant+block", "pic"})->symbols,
            symbol_set_named("block+sextant"));
  EXPECT_EQ(parse_host_options({"--symbols", "ascii", "pic"})->symbols,
            symbol_set_named("ascii"));
  for (const char* bad : {"--symbols=blocks", "--symbols=", "--symbols"}) {
    const ParsedOptions parsed = parse_host_options({bad});
    EXPECT_NE(why(parsed).find("option '--symbols' needs"), std::string::npos)
        << bad;
    EXPECT_NE(why(parsed).find("braille"), std::string::npos) << bad;
  }
}

// Output to a file is no terminal: asking for the terminal display, or a
// form of it, is refused before the program runs.
TEST(TerminalOptions, AskedForWithoutATerminalIsRefused) {
  const HostInfo info{"ccdpic5", "ccdpic5 version 5.1"};
  for (const char* option : {"--display=terminal", "--terminal=symbols"}) {
    bool ran = false;
    const test::HostRun run = test::run_in_process(
        info, [&](int, char**, Platform&) { return ran = true, 0; },
        {option, "pic.ccd"});
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_FALSE(ran) << option;
    EXPECT_NE(run.errors.find("not both a terminal"), std::string::npos)
        << run.errors;
  }
}

}  // namespace
}  // namespace ccd
