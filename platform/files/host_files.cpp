#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/files/byte_file.h"

namespace ccd {
namespace {

// A binary stream over the C library's FILE, read one byte at a time.
class HostByteFile final : public ByteFile {
 public:
  explicit HostByteFile(std::FILE* file) : file_(file) {}
  ~HostByteFile() override { std::fclose(file_); }
  HostByteFile(const HostByteFile&) = delete;
  HostByteFile& operator=(const HostByteFile&) = delete;

  ReadResult read_byte(uint8_t& out) override {
    // One reader per stream: the unlocked read spares a lock per byte.
    const int got = getc_unlocked(file_);
    if (got != EOF) {
      out = static_cast<uint8_t>(got);
      return ReadResult::byte;
    }
    return std::ferror(file_) ? ReadResult::error : ReadResult::end_of_file;
  }

  // The length of the open file, taken from the handle so that it is the
  // file actually read, whatever happens to the name meanwhile.
  uint32_t length() override {
    const long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint32_t>(end);
  }

  int16_t handle() const override {
    return static_cast<int16_t>(fileno(file_));
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<ByteFile> HostFileSystem::open_binary(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<HostByteFile>(file);
}

bool HostFileSystem::read_text(const std::string& name, std::string& out) {
  std::ifstream in(name);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace ccd
