#include "host/web/web_files.h"

#include <algorithm>
#include <utility>

namespace ccd {

namespace {

// The handle DOS gives the first file a program opens: 0 to 4 are the
// standard devices.
constexpr int16_t kFirstFileHandle = 5;
// A length past 32 bits is told as this, as the native host tells it.
constexpr uint64_t kLongestLength = 0xFFFFFFFFu;

class WebByteFile final : public ByteFile {
 public:
  explicit WebByteFile(std::shared_ptr<const PageBytes> bytes)
      : bytes_(std::move(bytes)) {}

  // The bytes kept are all a program reads; the file ends after them.
  ReadResult read_byte(uint8_t& out) override {
    if (next_ >= bytes_->size) return ReadResult::end_of_file;
    out = bytes_->data[next_++];
    return ReadResult::byte;
  }
  uint32_t length() override {
    return static_cast<uint32_t>(std::min(bytes_->length, kLongestLength));
  }
  int16_t handle() const override { return kFirstFileHandle; }

 private:
  std::shared_ptr<const PageBytes> bytes_;
  size_t next_ = 0;
};

}  // namespace

void WebFiles::put(const std::string& name, PageBytes bytes) {
  bytes.length = std::max<uint64_t>(bytes.length, bytes.size);
  files_[name] = std::make_shared<const PageBytes>(std::move(bytes));
}

std::unique_ptr<ByteFile> WebFiles::open_binary(const std::string& name) {
  const auto found = files_.find(name);
  if (found == files_.end()) return nullptr;
  return std::make_unique<WebByteFile>(found->second);
}

std::unique_ptr<ByteFile> WebFiles::open_text(const std::string& name) {
  return open_binary(name);
}

}  // namespace ccd
