// An emulated PC assembled in the benchmark process: the text console and
// video adapter in memory, a keyboard that only ends the run, and the
// host's real files, so that a picture is read through the C library as in
// a run of the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/native/host_files.h"
#include "pc/machine/machine.h"
#include "program/bios_output/vga_output.h"
#include "program/intake/intake.h"
#include "program/state/state.h"
#include "program/state/system.h"
#include "testkit/scripted_keyboard.h"
#include "testkit/temp_dir.h"
#include "tools/sample_maker.h"

namespace ccd::bench {

// The keyboard gives Alt+X, the key that ends a run, at every read.
struct BenchPc {
  test::ScriptedKeyboard keys;
  HostFileSystem files;
  Machine assembly{keys, files};
  TextConsole& console = assembly.console();
  VideoAdapter& video = assembly.video();
  Platform& pc = assembly.pc();
};

// A 352,192-byte sample picture written to a fresh temporary directory,
// which goes again with this object.
class TempPicture {
 public:
  explicit TempPicture(samples::Kind kind);

  // The bare name fixes the file kind; the path is what gets opened.
  const std::string& name() const { return name_; }
  std::string path() const { return (dir_.path() / name_).string(); }
  uint32_t length() const { return length_; }

 private:
  test::TempDir dir_;
  std::string name_;
  uint32_t length_ = 0;
};

// The load phase of a run: the file opened, the run's defaults set and the
// driver's load step, weaving the pixel bytes into the whole picture when
// asked to; its report. The state must be fresh.
IntakeReport load_phase(State& st, const Platform& pc, const TempPicture& file,
                        GreyPicture* woven = nullptr);

// A whole program on a bench PC with a picture loaded and the graphics
// screen open, as after the start of a run on the 640 x 480 layout (or on
// 800 x 600 when wide).
struct BenchProgram {
  BenchPc machine;
  State st;
  VgaOutput out{st, machine.pc};
  System sys{machine.pc, out, version_5()};

  BenchProgram(samples::Kind kind, bool wide);
};

// The pixels one drawing hands to the pixel writers, counted on a dry run.
using Drawing = void (*)(State&, System&);
int64_t count_pixels(BenchProgram& prog, Drawing drawing);

}  // namespace ccd::bench
