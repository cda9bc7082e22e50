// An emulated PC assembled in the test process, with files in memory and a
// scripted keyboard, so any procedure can run on a fresh program state.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bgi/bgi_output.h"
#include "display/vga_output.h"
#include "driver/driver.h"
#include "core/state.h"
#include "core/system.h"
#include "platform/platform.h"

namespace ccd::test {

// Bytes typed in advance; once they run out every read gives Alt+X.
class ScriptedKeyboard final : public Keyboard {
 public:
  std::deque<uint8_t> bytes;
  int waits = 0;  // reads that found no key pending
  uint8_t read_key() override;
  void extended(uint8_t scan) { bytes.insert(bytes.end(), {0, scan}); }

 private:
  bool second_half_ = false;
};

// Picture files held in memory; a file may fail with a read error after a
// given number of bytes.
class MemoryFiles final : public FileSystem {
 public:
  struct Entry {
    std::vector<uint8_t> bytes;
    std::optional<size_t> error_after;
  };
  std::map<std::string, Entry> binary;
  std::map<std::string, std::string> text;

  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  bool read_text(const std::string& name, std::string& out) override;
};

struct TestPc {
  TextConsole console;
  VideoAdapter video;
  ScriptedKeyboard keys;
  MemoryFiles files;
  Platform pc{console, video, keys, files};
  TestPc();
};

// A whole program on a test PC: state, output and version.
struct TestProgram {
  TestPc machine;
  State st;
  VgaOutput out{st, machine.pc};
  System sys{machine.pc, out, version_5()};

  TestProgram();
  // Runs the program with these words after its name; the exit status.
  int run(const std::vector<std::string>& words);
  // Ready for a drawing: buffer allocated, geometry and screen as after the
  // start of a run on the 640 x 480 layout (or 800 x 600).
  void prepare_screen(bool wide = false);
  std::string line(int n) const;  // console line n without trailing blanks
};

// The 4.2 program on a test PC, its driver file in the current directory.
struct TestProgram4 {
  TestPc machine;
  State st;
  BgiInterface bgi{machine.video, machine.files};
  BgiOutput out{st, machine.pc, bgi};
  System sys{machine.pc, out, version_4()};

  TestProgram4();
  int run(const std::vector<std::string>& words);
  std::string line(int n) const;
};

// Runs a program with these words after its name; the exit status.
int run_words(State& st, System& sys, const std::vector<std::string>& words);

// The text screen line n (counted from 1) with trailing blanks cut.
std::string screen_line(const TextConsole& console, int n);

// The text drawn in `colour` in n cells from (x, y): each cell read back as
// the character whose glyph its pixels of that colour form exactly, ' ' for
// a cell without any, '?' for a shape the font does not have.
std::string read_text(const VideoAdapter& video, int x, int y, int n,
                      uint8_t colour);

}  // namespace ccd::test
