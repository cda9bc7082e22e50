// Feeds arbitrary file names and file bytes through the driver's load step:
// name test, buffer, length verdict, row counter, read loop, statistics and
// time stamp. The first input byte gives the length of the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "program/flow/flow.h"
#include "testkit/test_pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t name_length = std::min<size_t>(data[0], size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), name_length);
  const size_t body = 1 + name_length;
  std::vector<uint8_t> file(data + body, data + size);

  ccd::test::TestPc machine;
  ccd::State st;
  ccd::set_defaults(st);
  st.f = std::make_unique<ccd::MemoryFile>(file);
  // The row limit ends loading with a report, not by ending the process.
  ccd::load_step(st, machine.pc, name);
  return 0;
}
