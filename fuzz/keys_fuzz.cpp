// Drives a whole run of ccdpic5 with arbitrary keys on a picture shaped by
// the input: the first byte picks the file kind and options, the next two
// place a bar, the rest are the keys typed (extended keys as 0 and a scan
// code), after which the keyboard gives Alt+X.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/state.h"
#include "display/vga_output.h"
#include "driver/driver.h"
#include "platform/keyboard/scan_codes.h"
#include "platform/platform.h"

namespace {

class FuzzKeys final : public ccd::Keyboard {
 public:
  std::deque<uint8_t> bytes;
  uint8_t read_key() override {
    if (bytes.empty()) {
      ending_ = !ending_;
      return ending_ ? 0 : ccd::scan::kAltX;
    }
    const uint8_t byte = bytes.front();
    bytes.pop_front();
    return byte;
  }

 private:
  bool ending_ = false;
};

class OneFile final : public ccd::FileSystem {
 public:
  std::vector<uint8_t> picture;
  std::unique_ptr<ccd::ByteFile> open_binary(const std::string&) override {
    return std::make_unique<ccd::MemoryByteFile>(picture);
  }
  bool read_text(const std::string& name, std::string& out) override {
    out = "fuzz 5f";
    return name == "special.cfg";
  }
};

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

  ccd::TextConsole console;
  ccd::VideoAdapter video;
  FuzzKeys keys;
  OneFile files;
  files.picture = shaped_picture(headers[kind], bar_row);
  keys.bytes.assign(data + 3, data + size);
  ccd::Platform pc{console, video, keys, files};
  std::vector<std::string> words{"ccdpic5", names[kind]};
  if (choice & 0x04) words.push_back("800");
  if (choice & 0x08) words.push_back("view");
  if (choice & 0x10) words.push_back("nomean");
  if (choice & 0x20) words.push_back("nomsg");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  ccd::State st;
  ccd::VgaOutput out(st, pc);
  ccd::System sys{pc, out, ccd::version_5()};
  try {
    ccd::run_program(st, sys, static_cast<int>(words.size()), argv.data());
  } catch (const ccd::ProcessExit&) {
  }
  return 0;
}
