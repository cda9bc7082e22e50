/*
 * Pins down a text screen of 80 columns by 25 lines, and the ways its cells become output. The
 * first tests drive a console by cursor moves, colours and two kinds of printing, then read back
 * cells and cursor. Later ones turn the same cells into plain UTF-8 text or into ANSI sequences
 * for a terminal. The renderer tests share a fixture that writes to a temporary file and reads
 * back only the bytes added since the last look, so the order of draws and reads matters. The last
 * test steps a clock by hand to see when changes are drawn.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/common/console_render.h"
#include "host/native/console_output.h"
#include "pc/console/text_console.h"
#include "testkit/c_file.h"

namespace ccd {
namespace {

// Lines count from 1 as on the console, but the string counts from 0, so column 40 is index 39.
// The result is a copy that later printing cannot change.
std::string line_string(const TextConsole& console, int line) {
  return std::string(console.line_text(line));
}

TEST(TextConsole, WritingInColumn80WrapsToColumn1OfTheNextLine) {
  TextConsole console;
  console.gotoxy(79, 3);
  // B lands in column 80 and the wrap follows at once: the cursor is at 1,4 before C is printed.
  console.cprintf("AB");
  EXPECT_EQ(console.wherex(), 1);
  EXPECT_EQ(console.wherey(), 4);
  console.cprintf("C");
  EXPECT_EQ(console.cell(79, 3).ch, 'A');
  EXPECT_EQ(console.cell(80, 3).ch, 'B');
  EXPECT_EQ(console.cell(1, 4).ch, 'C');
  EXPECT_EQ(console.wherex(), 2);
}

TEST(TextConsole, MovingBelowLine25ScrollsUpWithABlankNormalBottomLine) {
  TextConsole console;
  console.cprintf("first");
  console.gotoxy(1, 2);
  console.cprintf("second");
  // A colour other than normal stays current through the scroll, so the checks can tell that the
  // new bottom line takes the normal attribute and not this one.
  console.textcolor(14);
  console.gotoxy(1, 25);
  console.cprintf("bottom");
  console.printf("\n");

  EXPECT_EQ(line_string(console, 1).substr(0, 6), "second");
  EXPECT_EQ(line_string(console, 24).substr(0, 6), "bottom");
  EXPECT_EQ(console.cell(1, 24).attr, 14);
  EXPECT_EQ(line_string(console, 25), std::string(kConsoleColumns, ' '));
  for (int column = 1; column <= kConsoleColumns; ++column) {
    EXPECT_EQ(console.cell(column, 25).attr, kNormalAttribute);
  }
  EXPECT_EQ(console.wherex(), 1);
  EXPECT_EQ(console.wherey(), 25);

  // A wrap from the last cell of the screen scrolls too.
  console.gotoxy(80, 25);
  console.cprintf("Z");
  EXPECT_EQ(console.cell(80, 24).ch, 'Z');
  EXPECT_EQ(line_string(console, 23).substr(0, 6), "bottom");
  EXPECT_EQ(console.wherex(), 1);
  EXPECT_EQ(console.wherey(), 25);
}

TEST(TextConsole, CprintfUsesTheCurrentColourAndPrintfKeepsTheCells) {
  TextConsole console;
  console.textcolor(12);
  EXPECT_EQ(console.current_attribute(), 12);
  console.cprintf("ab");
  EXPECT_EQ(console.cell(1, 1).attr, 12);
  EXPECT_EQ(console.cell(2, 1).attr, 12);

  // Colour 9 must show up nowhere: X keeps the 12 that b left in column 2, and Y keeps the normal
  // attribute of a cell not yet written.
  console.textcolor(9);
  console.gotoxy(2, 1);
  console.printf("XY");
  EXPECT_EQ(console.cell(2, 1).ch, 'X');
  EXPECT_EQ(console.cell(2, 1).attr, 12);
  EXPECT_EQ(console.cell(3, 1).ch, 'Y');
  EXPECT_EQ(console.cell(3, 1).attr, kNormalAttribute);

  console.normvideo();
  EXPECT_EQ(console.current_attribute(), kNormalAttribute);
  console.cprintf("n");
  EXPECT_EQ(console.cell(4, 1).attr, kNormalAttribute);
}

TEST(TextConsole, LineBreaks) {
  TextConsole console;
  console.gotoxy(10, 5);
  console.printf("ab\ncd");
  EXPECT_EQ(console.cell(11, 5).ch, 'b');
  EXPECT_EQ(console.cell(1, 6).ch, 'c');
  EXPECT_EQ(console.wherex(), 3);
  EXPECT_EQ(console.wherey(), 6);

  // The console routine: LF keeps the column, CR goes back to column 1.
  console.gotoxy(10, 8);
  console.cprintf("x\ny\r");
  EXPECT_EQ(console.cell(10, 8).ch, 'x');
  EXPECT_EQ(console.cell(11, 9).ch, 'y');
  EXPECT_EQ(console.wherex(), 1);
  EXPECT_EQ(console.wherey(), 9);

  // Other control bytes are characters on the screen.
  console.cprintf("\x01\x1b");
  EXPECT_EQ(console.cell(1, 9).ch, 0x01);
  EXPECT_EQ(console.cell(2, 9).ch, 0x1b);
}

TEST(TextConsole, ClrscrBlanksEveryCellAndHomesTheCursor) {
  TextConsole console;
  console.textcolor(10);
  for (int line = 1; line <= kConsoleLines; ++line) {
    console.gotoxy(1, line);
    console.cprintf(std::string(kConsoleColumns - 1, '#'));
  }
  console.clrscr();
  for (int line = 1; line <= kConsoleLines; ++line) {
    EXPECT_EQ(line_string(console, line), std::string(kConsoleColumns, ' '));
    for (int column = 1; column <= kConsoleColumns; ++column) {
      ASSERT_EQ(console.cell(column, line).attr, kNormalAttribute);
    }
  }
  EXPECT_EQ(console.wherex(), 1);
  EXPECT_EQ(console.wherey(), 1);
}

TEST(TextConsole, GotoxyIsCountedFrom1AndIgnoresPlacesOffTheScreen) {
  struct Move {
    int column, line, want_x, want_y;
  };
  // The rows depend on their order: a refused move leaves the cursor where the last accepted one
  // put it. A bad line also refuses a good column, so 5,0 keeps 80,25 and does not become 5,25.
  const Move moves[] = {
      {1, 1, 1, 1},   {80, 25, 80, 25}, {0, 5, 80, 25},   {81, 5, 80, 25},
      {5, 0, 80, 25}, {5, 26, 80, 25},  {40, 12, 40, 12}, {-1, -1, 40, 12},
  };
  TextConsole console;
  for (const Move& move : moves) {
    console.gotoxy(move.column, move.line);
    EXPECT_EQ(console.wherex(), move.want_x) << move.column << "," << move.line;
    EXPECT_EQ(console.wherey(), move.want_y) << move.column << "," << move.line;
  }
  console.gotoxy(40, 12);
  console.cprintf("Q");
  EXPECT_EQ(console.cell(40, 12).ch, 'Q');
  EXPECT_EQ(line_string(console, 12)[39], 'Q');
}

TEST(TextConsole, ListenerIsCalledOncePerChangingCall) {
  TextConsole console;
  int calls = 0;
  console.set_change_listener([&calls] { ++calls; });
  console.cprintf(std::string(200, 'x'));  // wraps over three lines
  EXPECT_EQ(calls, 1);
  console.printf("a\nb\n");
  console.textcolor(3);
  console.normvideo();
  console.gotoxy(3, 3);
  console.clrscr();
  // One for each of the six calls, however many cells it touches. Colour changes and cursor moves
  // count although they alter no cell.
  EXPECT_EQ(calls, 6);
}

TEST(Cp437, MapsControlAsciiAndUpperHalfBytesToTheirGlyphs) {
  struct Case {
    uint8_t byte;
    std::string_view utf8;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x1B, "←"},
      {0x1F, "▼"}, {'A', "A"},  {' ', " "},  {'~', "~"},
      {0x7F, "⌂"}, {0x80, "Ç"}, {0x81, "ü"}, {0xB3, "│"},
      {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, " "},
  };
  for (const Case& c : cases) {
    // The braces widen the byte to int, so a failure prints its number and not a raw character.
    EXPECT_EQ(cp437_to_utf8(c.byte), c.utf8) << int{c.byte};
  }
}

TEST(RenderPlain, GivesAll25LinesTrimmedAndInUtf8) {
  TextConsole console;
  console.gotoxy(3, 2);
  console.cprintf("hi   ");
  console.gotoxy(1, 4);
  console.cprintf("\xdb\x01");
  console.gotoxy(80, 25);
  console.cprintf("e");  // scrolls: the lines above move up by one

  std::string want = "  hi\n\n█☺\n";
  for (int line = 4; line <= 23; ++line) want += "\n";
  want += std::string(79, ' ') + "e\n\n";
  EXPECT_EQ(render_plain(console), want);
  EXPECT_EQ(render_plain(TextConsole{}), std::string(25, '\n'));
}

// Captures what the renderer writes, in the order written.
class AnsiRendererTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running when no temporary file could be made.
  void SetUp() override { ASSERT_NE(file_.get(), nullptr); }
  // Everything written since the previous call.
  std::string take() {
    std::string written;
    char buffer[4096];
    ssize_t got = 0;
    // Reading at an explicit offset leaves the file position alone, so the renderer's next write
    // still goes to the end. Bytes still held in a stdio buffer are not seen.
    while ((got = ::pread(::fileno(file_.get()), buffer, sizeof buffer,
                          taken_)) > 0) {
      written.append(buffer, static_cast<size_t>(got));
      taken_ += got;
    }
    return written;
  }

  // Must stay declared before the stream: members are initialised in this order, and the stream
  // takes this file's pointer.
  CFile file_{std::tmpfile()};
  StandardStream stream_{file_.get(), "standard output"};
  off_t taken_ = 0;
  TextConsole console_;
};

TEST_F(AnsiRendererTest, ControlBytesOnTheScreenNeverReachTheTerminalRaw) {
  // cprintf puts every control byte but LF and CR on the screen.
  std::string controls;
  // 31 bytes less LF and CR leave 29 characters, which puts the cursor in column 30, the place the
  // final sequence must name.
  for (int byte = 0x01; byte <= 0x1F; ++byte) {
    if (byte != '\n' && byte != '\r') controls += char(byte);
  }
  console_.cprintf(controls);
  AnsiConsoleRenderer renderer(stream_);
  renderer.draw(console_);
  const std::string out = take();

  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[H", 0), 0u);
  for (unsigned char byte : out) {
    if (byte == 0x1b || byte == '\r' || byte == '\n') continue;
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << int{byte};
  }
  EXPECT_NE(out.find("☺☻♥♦♣♠•◘○♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"), std::string::npos);
  // The terminal cursor ends where the console's is.
  EXPECT_TRUE(out.ends_with("\x1b[1;30H"));
}

TEST_F(AnsiRendererTest, PcColoursMapToTheirAnsiColours) {
  struct Case {
    uint8_t colour;
    const char* sgr;
  };
  // The PC numbers have blue in bit 0 and red in bit 2, ANSI the reverse: 1 becomes 34 and 4
  // becomes 31, while 3 becomes 36. From 8 up the bright 90 range applies, so 12 becomes 91.
  const Case cases[] = {
      {0, "\x1b[30;40m"},  {1, "\x1b[34;40m"},  {3, "\x1b[36;40m"},
      {4, "\x1b[31;40m"},  {6, "\x1b[33;40m"},  {7, "\x1b[37;40m"},
      {8, "\x1b[90;40m"},  {9, "\x1b[94;40m"},  {10, "\x1b[92;40m"},
      {11, "\x1b[96;40m"}, {12, "\x1b[91;40m"}, {14, "\x1b[93;40m"},
      {15, "\x1b[97;40m"},
  };
  std::string want;  // one "#" per colour, side by side
  for (const Case& c : cases) {
    console_.textcolor(c.colour);
    console_.cprintf("#");
    want += std::string(c.sgr) + "#";
  }
  AnsiConsoleRenderer renderer(stream_);
  renderer.draw(console_);
  EXPECT_NE(take().find(want), std::string::npos);
}

TEST_F(AnsiRendererTest, LaterDrawsRewriteOnlyTheChangedCells) {
  AnsiConsoleRenderer renderer(stream_);
  console_.cprintf("Row 1");
  renderer.draw(console_);
  const std::string first = take();

  console_.gotoxy(5, 1);
  console_.cprintf("2");
  renderer.draw(console_);
  const std::string second = take();

  EXPECT_LT(second.size() * 20, first.size());
  EXPECT_NE(second.find('2'), std::string::npos);
  EXPECT_EQ(second.find("\x1b[2J"), std::string::npos);
  // R was drawn the first time and has not changed, so its absence shows that the rest of the row
  // is not sent again.
  EXPECT_EQ(second.find('R'), std::string::npos);
}

TEST_F(AnsiRendererTest, FinishResetsColoursAndEndsOnAFreshLine) {
  AnsiConsoleRenderer renderer(stream_);
  console_.textcolor(11);
  console_.cprintf("done");
  renderer.finish(console_);
  const std::string out = take();
  EXPECT_NE(out.find("done"), std::string::npos);
  // The cursor stands after the text in column 5, so a newline is added. Below, the console is
  // already in column 1 and none follows.
  EXPECT_TRUE(out.ends_with("\x1b[0m\n"));

  console_.printf("\n");
  renderer.finish(console_);
  EXPECT_TRUE(take().ends_with("\x1b[0m"));
}

TEST_F(AnsiRendererTest, TerminalOutputDrawsQuickChangesTogether) {
  using namespace std::chrono_literals;
  // The output reads this variable through the lambda, so time passes only where the test adds to
  // it.
  ConsoleOutput::Clock::time_point now{};
  ConsoleOutput output(console_, stream_, true, [&] { return now; });
  const auto shows = [](const std::string& out, const char* text) {
    return out.find(text) != std::string::npos;
  };

  console_.cprintf("A");  // the first change is drawn at once
  EXPECT_TRUE(shows(take(), "A"));
  console_.cprintf("B");
  console_.cprintf("C");
  now += 15ms;
  console_.cprintf("D");
  EXPECT_EQ(take(), "");  // within a frame interval of that draw
  // 16 ms after the draw of A the interval is over, the boundary included; at 15 ms D was still
  // held back.
  now += 1ms;
  console_.cprintf("E");  // one interval on: drawn with all before it
  EXPECT_TRUE(shows(take(), "BCDE"));

  // Undrawn changes are drawn at a key wait, a mode set and the end.
  console_.cprintf("F");
  EXPECT_EQ(take(), "");
  // The clock has not moved since the last draw, so it is this call and not the elapsed time that
  // brings F out.
  output.before_key_wait();
  EXPECT_TRUE(shows(take(), "F"));
  output.before_key_wait();
  EXPECT_EQ(take(), "");  // nothing new, nothing written
  console_.cprintf("G");
  output.before_mode_set();
  EXPECT_TRUE(shows(take(), "G"));
  console_.cprintf("H");
  output.finish();
  // Kept in a variable because a second take would return nothing for the other check.
  const std::string last = take();
  EXPECT_TRUE(shows(last, "H"));
  EXPECT_TRUE(last.ends_with("\x1b[0m\n"));  // reset, on a fresh line
}

}  // namespace
}  // namespace ccd
