// ccdpic5: shows a CCD camera picture through the video BIOS services of
// the emulated PC, with its own font.
#include "core/version.h"
#include "driver/programs.h"
#include "platform/host/host_main.h"

int main(int argc, char** argv) {
  const ccd::Version& version = ccd::version_5();
  const ccd::HostInfo info{version.program, version.version_line};
  return ccd::host_main(argc, argv, info, ccd::run_ccdpic5);
}
