// ccdpic5: shows a CCD camera picture through the video BIOS services of
// the emulated PC, with its own font.
#include "display/vga_output.h"
#include "driver/driver.h"
#include "platform/host/host_main.h"

int main(int argc, char** argv) {
  const ccd::Version& version = ccd::version_5();
  const ccd::HostInfo info{version.program, version.version_line};
  return ccd::host_main(argc, argv, info,
                        [&](int n, char** words, ccd::Platform& pc) {
                          ccd::State st;
                          ccd::VgaOutput out(st, pc);
                          ccd::System sys{pc, out, version};
                          return ccd::run_program(st, sys, n, words);
                        });
}
