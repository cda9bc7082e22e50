// Drives a whole run of either program. The first six input bytes choose
// the program, the picture (kind, name, length, bar, time stamp), the option
// words and the configuration (special.cfg for ccdpic5, the driver file for
// ccdpic4); the bytes after them, up to kMostKeyBytes, are keys typed
// (extended keys as 0 and a scan code), after which the keyboard gives
// Alt+X. The text screen goes through the host's console output, live to a
// terminal renderer or once as plain text, into /dev/null.
//
// Each key that draws costs a whole screen under the sanitizers (about 2 ms),
// so the keys are capped to keep well over 100 runs a second; the commands
// and their orders are explored by many short runs rather than few long
// ones. Run with -len_control=0 so that the longest key lists are tried from
// the start.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/native/console_output.h"
#include "program/intake/picture_geometry.h"
#include "program/state/state.h"
#include "testkit/c_file.h"
#include "testkit/test_pc.h"

namespace {

enum class Kind { plain, im, act };
constexpr size_t kRow = ccd::kRowPixels;
constexpr size_t kHeaders[] = {ccd::kPlainHeader, ccd::kImHeader,
                               ccd::kActHeader};
constexpr size_t kStampAt[] = {0, 0, 80};

// Byte 0: bit 0 the program (set: ccdpic4), bit 1 a live terminal; bits 2
// and 3 the name (plain, im, act, or an im directory over an act file);
// bits 4 to 7 the option words 800, view, nomean, nomsg.
// Byte 1: the length; byte 2: the bar row; byte 3: bits 0 to 3 the
// configuration, bits 5 to 7 the option words' case and a word before them;
// byte 4: the time stamp; byte 5: the grey level the bar steps by.
constexpr size_t kHeaderBytes = 6;
constexpr size_t kMostKeyBytes = 16;

struct Name {
  const char* name;
  Kind kind;
};
constexpr Name kNames[] = {{"ccd99", Kind::plain},
                           {"im9999", Kind::im},
                           {"ccd92.act", Kind::act},
                           {"IMAGES\\CCD92.ACT", Kind::act}};

// The file length: the two good ones, a few rows more or fewer, the 600-row
// refusal and no pixels at all.
size_t picture_length(Kind kind, uint8_t choice) {
  const size_t header = kHeaders[static_cast<int>(kind)];
  switch (choice % 8) {
    case 0:
      return 351937;
    case 1:
      return 352192;
    case 2:  // past the row limit
      return header + kRow * ccd::kRowsAllocated + 1;
    case 3:
      return header + kRow * (ccd::kRowsAllocated - 1) + kRow - 2;
    case 4:
      return header;
    case 5:
      return 9 + choice / 8;  // inside the header
    default:
      return header + kRow * choice;
  }
}

const char* const kConfigs[] = {"VGA640x480 5f\n",
                                "SVGA800x600 5c\n",
                                "x 13",
                                "x 2e",
                                "x 30",
                                "x 03",
                                "x 101",
                                "x zz",
                                "one",
                                "",
                                "x 0123456789",
                                "a-first-word-longer-than-29-chars 5f"};

const char* const kDrivers[] = {
    "SVGA256 graphics driver\n2 640 480 5f\n3 800 600 5c\n",
    "SVGA256 graphics driver\n2 640 480 5f\n",
    "SVGA256 graphics driver\n2 640 480 13\n3 800 600 5f\n",
    "SVGA256 graphics driver\n2 800 600 5c\n3 640 480 5f\n",
    "SVGA256 graphics driver\n\n2 640 480 2e\r\n3 800 600 30\r\n",
    "SVGA256 graphics driver\n2 640 480 15f\n",
    "not a driver\n",
};

std::vector<std::string> option_words(uint8_t choice, uint8_t style) {
  std::vector<std::string> words;
  if (choice & 0x10) words.push_back("800");
  if (choice & 0x20) words.push_back(style & 0x20 ? "VIEW" : "view");
  if (choice & 0x40) words.push_back(style & 0x40 ? "NoMean" : "nomean");
  if (choice & 0x80) words.push_back("nomsg");
  if (style & 0x80) words.insert(words.begin(), "extra");
  return words;
}

// The ramp every row shows: level 60 + (7 q + row) % 40 at column q. As 7
// is invertible modulo 40 (7 x 23 = 161), row `row` is this line from
// (23 row) % 40 on, so that a row is one copy, not a sum per pixel.
constexpr size_t kRampPeriod = 40;
constexpr size_t kRampShift = 23;
using RampLine = std::array<uint8_t, kRow + kRampPeriod>;

RampLine ramp_line(int step) {
  RampLine line{};
  for (size_t k = 0; k < line.size(); ++k)
    line[k] = static_cast<uint8_t>(std::clamp(
        60 + static_cast<int>((7 * k) % kRampPeriod) + step, 0, 255));
  return line;
}

// Rows of a grey ramp with some texture, brighter by `step` from the bar
// row on in each field, and the time stamp where the kind keeps it.
std::vector<uint8_t> make_picture(Kind kind, const uint8_t* head) {
  const size_t header = kHeaders[static_cast<int>(kind)];
  std::vector<uint8_t> file(picture_length(kind, head[1]), 0x11);
  const int bar_row = head[2] % ccd::kFieldRows;
  const RampLine lines[] = {ramp_line(0),
                            ramp_line(static_cast<int8_t>(head[5]))};
  for (size_t at = header, row = 0; at < file.size(); ++row) {
    const int field_row =
        static_cast<int>(row > ccd::kShortRow ? row - ccd::kShortRow : row);
    const RampLine& line = lines[field_row >= bar_row ? 1 : 0];
    const size_t width = row == ccd::kShortRow ? ccd::kShortRowPixels : kRow;
    const size_t count = std::min(width, file.size() - at);
    std::memcpy(&file[at], &line[(kRampShift * row) % kRampPeriod], count);
    at += count;
  }
  const uint32_t stamp = 600000000u + head[4] * 1000000u;
  const size_t stamp_at = kStampAt[static_cast<int>(kind)];
  for (size_t i = 0; kind != Kind::plain && i < 4; ++i)
    if (stamp_at + i < file.size())
      file[stamp_at + i] = static_cast<uint8_t>(stamp >> (8 * i));
  return file;
}

// A clock that moves an eighth of a frame on every reading, so that the
// live renderer draws every few changes: often enough to draw screens that
// differ a little and a lot, and not once per character, which made the
// runs on a terminal the slowest of all.
struct FrameClock {
  ccd::ConsoleOutput::Clock::time_point now{};
  ccd::ConsoleOutput::Clock::time_point operator()() {
    return now += ccd::ConsoleOutput::kFrameInterval / 8;
  }
};

template <typename Program>
void run(Program& prog, const uint8_t* head, const uint8_t* keys,
         size_t key_count) {
  const Name& name = kNames[(head[0] >> 2) & 3];
  prog.machine.files.binary[name.name] = {make_picture(name.kind, head),
                                          std::nullopt};
  prog.machine.keys.bytes.assign(keys, keys + key_count);
  ccd::CFile sink{std::fopen("/dev/null", "w")};
  if (!sink) return;
  ccd::StandardStream out(sink.get(), "standard output");
  ccd::ConsoleOutput output(prog.machine.console, out, (head[0] & 2) != 0,
                            FrameClock{});
  prog.machine.video.add_before_mode_listener(
      [&](uint8_t) { output.before_mode_set(); });
  std::vector<std::string> words{name.name};
  for (std::string& word : option_words(head[0], head[3]))
    words.push_back(std::move(word));
  prog.run(words);
  output.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  const uint8_t config = data[3] & 0x0F;
  const uint8_t* keys = data + kHeaderBytes;
  const size_t key_count = std::min(size - kHeaderBytes, kMostKeyBytes);
  if (data[0] & 1) {
    ccd::test::TestProgram4 prog;
    prog.machine.files.text.clear();
    if (config < std::size(kDrivers))
      prog.machine.files.text["SVGA256.BGI"] = kDrivers[config];
    run(prog, data, keys, key_count);
  } else {
    ccd::test::TestProgram prog;
    prog.machine.files.text.clear();
    if (config < std::size(kConfigs))
      prog.machine.files.text["special.cfg"] = kConfigs[config];
    run(prog, data, keys, key_count);
  }
  return 0;
}
