// Drives a whole run of ccdpic5 with arbitrary keys on a picture shaped by
// the input: the first byte picks the file kind and options, the next two
// place a bar, the rest are the keys typed (extended keys as 0 and a scan
// code), after which the keyboard gives Alt+X.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/test_pc.h"

namespace {

// A picture with every row's brightness rising at the chosen bar row.
std::vector<uint8_t> shaped_picture(uint32_t header, int bar_row) {
  std::vector<uint8_t> file(header + 351680, 0);
  size_t at = header;
  for (int row = 0; row < 576; ++row) {
    const int width = row == 288 ? 355 : 611;
    const int field_row = row >= 289 ? row - 288 : row;
    const uint8_t level = field_row >= bar_row ? 200 : 60;
    for (int q = 0; q < width; ++q)
      file[at++] = static_cast<uint8_t>(level + (q * 7 + row) % 40);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t choice = data[0];
  const int bar_row = (data[1] << 8 | data[2]) % 600;
  const char* names[] = {"ccd99", "im9999", "ccd99.act"};
  const uint32_t headers[] = {37, 286, 370};
  const int kind = choice % 3;

  ccd::test::TestProgram prog;
  prog.machine.files.binary[names[kind]] = {
      shaped_picture(headers[kind], bar_row), std::nullopt};
  prog.machine.keys.bytes.assign(data + 3, data + size);
  std::vector<std::string> words{names[kind]};
  if (choice & 0x04) words.push_back("800");
  if (choice & 0x08) words.push_back("view");
  if (choice & 0x10) words.push_back("nomean");
  if (choice & 0x20) words.push_back("nomsg");
  prog.run(words);
  return 0;
}
