// ccdpic5: shows a CCD camera picture through the video BIOS services of
// the emulated PC, with its own font.
#include "host/native/host_main.h"
#include "program/flow/programs.h"
#include "program/state/version.h"

int main(int argc, char** argv) {
  const ccd::Version& version = ccd::version_5();
  const ccd::HostInfo info{version.program, version.version_line};
  return ccd::host_main(argc, argv, info, ccd::run_ccdpic5);
}
