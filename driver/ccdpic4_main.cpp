// ccdpic4: shows a CCD camera picture through the BGI-like graphics
// interface of the emulated PC and its SVGA256 driver file.
#include "core/version.h"
#include "driver/programs.h"
#include "platform/host/host_main.h"

int main(int argc, char** argv) {
  const ccd::Version& version = ccd::version_4();
  const ccd::HostInfo info{version.program, version.version_line};
  return ccd::host_main(argc, argv, info, ccd::run_ccdpic4);
}
