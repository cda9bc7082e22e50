/*
 * Sets up the files and state of the test programs and runs them. Both run methods go through
 * run_words, which passes a command line to run_program by way of call_main; prepare_screen
 * instead brings the state to the point where a drawing procedure can be called without a run.
 */
#include "testkit/test_pc.h"

#include <utility>

#include "pc/machine/call_main.h"
#include "program/bios_output/vga_device.h"
#include "program/intake/intake.h"
#include "program/views/views.h"

namespace ccd::test {

TestPc::TestPc() { files.text["special.cfg"] = "VGA640x480 5f\n"; }

TestProgram::TestProgram() = default;

int run_words(State& st, System& sys, const std::vector<std::string>& words) {
  // The program's name takes the place of argv[0], so the caller's words start at index 1.
  std::vector<std::string> args{std::string(sys.version.program)};
  args.insert(args.end(), words.begin(), words.end());
  return call_main(std::move(args), [&](int argc, char** argv) {
    return run_program(st, sys, argc, argv);
  });
}

int TestProgram::run(const std::vector<std::string>& words) {
  return run_words(st, sys, words);
}

void TestProgram::prepare_screen(bool wide) {
  IntakeReport report;
  allocate_buffer(st, machine.pc, report);
  st.size = 351937;  // a good file length: the panel's middle count stays short
  st.g_mode = wide ? kMode800x600 : kMode640x480;
  st.v_mode = wide ? 0x5C : 0x5F;
  st.factor = 100;
  settoppage(st);
  if (wide) set800page(st);
  initvgacard(st, machine.pc);
}

std::string TestProgram::line(int n) const {
  return screen_line(machine.console, n);
}

TestProgram4::TestProgram4() {
  // Drops the special.cfg that TestPc's constructor put there, which leaves the driver file as the
  // only text file.
  machine.files.text.clear();
  machine.files.text["SVGA256.BGI"] =
      "SVGA256 graphics driver\n2 640 480 5f\n3 800 600 5c\n";
}

int TestProgram4::run(const std::vector<std::string>& words) {
  return run_words(st, sys, words);
}

std::string TestProgram4::line(int n) const {
  return screen_line(machine.console, n);
}

}  // namespace ccd::test
