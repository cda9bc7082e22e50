// An emulated PC assembled in the test process, with files in memory and a
// scripted keyboard, so any procedure can run on a fresh program state.
#pragma once

#include <string>
#include <vector>

#include "pc/machine/machine.h"
#include "program/bgi_output/bgi_output.h"
#include "program/bios_output/vga_output.h"
#include "program/flow/flow.h"
#include "program/state/state.h"
#include "program/state/system.h"
#include "testkit/memory_files.h"
#include "testkit/screen_text.h"
#include "testkit/scripted_keyboard.h"

namespace ccd::test {

// The emulated PC with a scripted keyboard and files in memory, with the
// special.cfg of a 640 x 480 screen; its parts named for short access.
struct TestPc {
  ScriptedKeyboard keys;
  MemoryFiles files;
  Machine assembly{keys, files};
  TextConsole& console = assembly.console();
  VideoAdapter& video = assembly.video();
  Platform& pc = assembly.pc();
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
  BgiInterface bgi{machine.video, machine.files, machine.console};
  BgiOutput out{st, machine.pc, bgi};
  System sys{machine.pc, out, version_4()};

  TestProgram4();
  int run(const std::vector<std::string>& words);
  std::string line(int n) const;
};

// Runs a program with these words after its name; the exit status.
int run_words(State& st, System& sys, const std::vector<std::string>& words);

}  // namespace ccd::test
