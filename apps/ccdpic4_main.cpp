// ccdpic4: shows a CCD camera picture through the BGI-like graphics
// interface of the emulated PC and its SVGA256 driver file.
#include "host/native/host_main.h"
#include "program/flow/programs.h"
#include "program/state/version.h"

int main(int argc, char** argv) {
  const ccd::Version& version = ccd::version_4();
  const ccd::HostInfo info{version.program, version.version_line};
  return ccd::host_main(argc, argv, info, ccd::run_ccdpic4);
}
