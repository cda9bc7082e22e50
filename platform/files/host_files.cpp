#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/files/byte_file.h"
#include "platform/files/c_file.h"

namespace ccd {
namespace {

// A binary stream over the C library's FILE, read one byte at a time.
class HostByteFile final : public ByteFile {
 public:
  explicit HostByteFile(CFile file) : file_(std::move(file)) {}

  // Bytes come from a buffer filled a block at a time; a read error is
  // reported once the bytes read before it have been handed out.
  ReadResult read_byte(uint8_t& out) override {
    if (next_ == filled_ && !refill()) return outcome_;
    out = buffer_[next_++];
    return ReadResult::byte;
  }

  // The length of the open file, taken from the handle so that it is the
  // file actually read, whatever happens to the name meanwhile.
  uint32_t length() override {
    struct stat info {};
    if (fstat(fileno(file_.get()), &info) != 0 || info.st_size < 0) return 0;
    return static_cast<uint32_t>(info.st_size);
  }

  int16_t handle() const override {
    return static_cast<int16_t>(fileno(file_.get()));
  }

 private:
  bool refill() {
    next_ = 0;
    filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
    if (filled_ < buffer_.size())
      outcome_ = std::ferror(file_.get()) ? ReadResult::error
                                          : ReadResult::end_of_file;
    return filled_ > 0;
  }

  CFile file_;
  std::array<uint8_t, 65536> buffer_{};
  size_t next_ = 0;
  size_t filled_ = 0;
  ReadResult outcome_ = ReadResult::end_of_file;
};

}  // namespace

std::unique_ptr<ByteFile> HostFileSystem::open_binary(const std::string& name) {
  CFile file{std::fopen(name.c_str(), "rb")};
  if (!file) return nullptr;
  // A directory opens here but is no file to read, as on the PC.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode))
    return nullptr;
  return std::make_unique<HostByteFile>(std::move(file));
}

bool HostFileSystem::read_text(const std::string& name, std::string& out) {
  struct stat info {};
  if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  std::ifstream in(name);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace ccd
