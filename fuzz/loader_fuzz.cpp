// Feeds arbitrary file names and file bytes through the text phase of a run:
// name test, buffer, length verdict, row counter, read loop, statistics and
// time stamp. The first input byte gives the length of the name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"
#include "intake/intake.h"
#include "platform/keyboard/scan_codes.h"
#include "platform/platform.h"

namespace {

class NoFiles final : public ccd::FileSystem {
 public:
  std::unique_ptr<ccd::ByteFile> open_binary(const std::string&) override {
    return nullptr;
  }
  bool read_text(const std::string&, std::string&) override { return false; }
};

class NoKeys final : public ccd::Keyboard {
 public:
  uint8_t read_key() override { return ccd::scan::kAltX; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t name_length = std::min<size_t>(data[0], size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), name_length);
  const size_t body = 1 + name_length;
  std::vector<uint8_t> file(data + body, data + size);

  ccd::TextConsole console;
  ccd::VideoAdapter video;
  NoKeys keys;
  NoFiles files;
  ccd::Platform pc{console, video, keys, files};
  ccd::State st;
  st.mi = -1;
  st.f = std::make_unique<ccd::MemoryByteFile>(file);
  st.size = st.f->length();
  for (size_t i = 0; i < name.size() && i < 39; ++i) st.filename[i] = name[i];
  try {
    ccd::setstartbyte(st, name);
    ccd::allocate_buffer(st, pc);
    ccd::size_verdict(st, pc);
    ccd::counter_line(st, pc);
    ccd::loadpicture(st, pc);
    ccd::mean_dev_calc(st);
  } catch (const ccd::ProcessExit&) {
  }
  return 0;
}
