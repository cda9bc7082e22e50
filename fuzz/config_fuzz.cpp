// Reads arbitrary bytes as special.cfg, then sets the video mode the file
// names, as a run of ccdpic5 does after loading.
#include <cstddef>
#include <cstdint>
#include <string>

#include "program/bios_output/vga_device.h"
#include "program/flow/flow.h"
#include "testkit/test_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ccd::test::TestPc machine;
  machine.files.text["special.cfg"] =
      std::string(reinterpret_cast<const char*>(data), size);
  ccd::State st;
  try {
    ccd::readconfig(st, machine.pc);
    ccd::initvgacard(st, machine.pc);
    ccd::resetvgacard(st, machine.pc);
  } catch (const ccd::ProcessExit&) {
  }
  return 0;
}
