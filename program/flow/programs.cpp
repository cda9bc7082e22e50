/*
 * Each entry pairs a fresh state with one output and one version's settings, then returns the
 * status of the shared run_program.
 */
#include "program/flow/programs.h"

#include "program/bgi_output/bgi_output.h"
#include "program/bios_output/vga_output.h"
#include "program/flow/flow.h"

namespace ccd {

int run_ccdpic5(int argc, char** argv, Platform& pc) {
  State st;
  VgaOutput out(st, pc);
  System sys{pc, out, version_5()};
  return run_program(st, sys, argc, argv);
}

int run_ccdpic4(int argc, char** argv, Platform& pc) {
  State st;
  // Declared before out, which is built on it, and so destroyed after it.
  BgiInterface bgi(pc.video, pc.files, pc.console);
  BgiOutput out(st, pc, bgi);
  System sys{pc, out, version_4()};
  return run_program(st, sys, argc, argv);
}

}  // namespace ccd
