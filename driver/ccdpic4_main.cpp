// ccdpic4: shows a CCD camera picture through the BGI-like graphics
// interface of the emulated PC and its SVGA256 driver file.
#include "bgi/bgi_output.h"
#include "driver/driver.h"
#include "platform/host/host_main.h"

int main(int argc, char** argv) {
  const ccd::Version& version = ccd::version_4();
  const ccd::HostInfo info{version.program, version.version_line};
  return ccd::host_main(argc, argv, info,
                        [&](int n, char** words, ccd::Platform& pc) {
                          ccd::State st;
                          ccd::BgiInterface bgi(pc.video, pc.files, pc.console);
                          ccd::BgiOutput out(st, pc, bgi);
                          ccd::System sys{pc, out, version};
                          return ccd::run_program(st, sys, n, words);
                        });
}
