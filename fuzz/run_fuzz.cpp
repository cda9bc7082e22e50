// Drives a whole run of either program. The first six input bytes choose
// the program, the picture (kind, name, length, bar, time stamp), the option
// words and the configuration (special.cfg for ccdpic5, the driver file for
// ccdpic4); every byte after them is a key typed (extended keys as 0 and a
// scan code), after which the keyboard gives Alt+X. The text screen goes
// through the host's console output, live to a terminal renderer or once as
// plain text, into /dev/null.
//
// Run with -len_control=0 (or a seed corpus of long inputs) so that long
// key lists are tried from the start.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Rows of a grey ramp with some texture, brighter by `step` from the bar
// row on in each field, and the time stamp where the kind keeps it.
std::vector<uint8_t> make_picture(Kind kind, const uint8_t* head) {
  const size_t header = kHeaders[static_cast<int>(kind)];
  std::vector<uint8_t> file(picture_length(kind, head[1]), 0x11);
  const int bar_row = head[2] % ccd::kFieldRows;
  const int step = static_cast<int8_t>(head[5]);
  for (size_t at = header, row = 0, q = 0; at < file.size(); ++at) {
    const int field_row =
        static_cast<int>(row > ccd::kShortRow ? row - ccd::kShortRow : row);
    const int level = 60 + static_cast<int>((q * 7 + row) % 40) +
                      (field_row >= bar_row ? step : 0);
    file[at] = static_cast<uint8_t>(std::clamp(level, 0, 255));
    const size_t width = row == ccd::kShortRow ? ccd::kShortRowPixels : kRow;
    if (++q == width) q = 0, ++row;
  }
  const uint32_t stamp = 600000000u + head[4] * 1000000u;
  const size_t stamp_at = kStampAt[static_cast<int>(kind)];
  for (size_t i = 0; kind != Kind::plain && i < 4; ++i)
    if (stamp_at + i < file.size())
      file[stamp_at + i] = static_cast<uint8_t>(stamp >> (8 * i));
  return file;
}

// A clock that moves one frame on every reading, so that the live
// renderer draws each change.
struct FrameClock {
  ccd::ConsoleOutput::Clock::time_point now{};
  ccd::ConsoleOutput::Clock::time_point operator()() {
    return now += ccd::ConsoleOutput::kFrameInterval;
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
  ccd::ConsoleOutput output(prog.machine.console, sink.get(),
                            (head[0] & 2) != 0, FrameClock{});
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
  const size_t key_count = size - kHeaderBytes;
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
