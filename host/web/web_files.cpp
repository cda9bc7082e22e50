#include "host/web/web_files.h"

#include <utility>

namespace ccd {

namespace {

// The handle DOS gives the first file a program opens: 0 to 4 are the
// standard devices.
constexpr int16_t kFirstFileHandle = 5;

class WebByteFile final : public ByteFile {
 public:
  explicit WebByteFile(std::shared_ptr<const std::vector<uint8_t>> bytes)
      : bytes_(std::move(bytes)) {}

  ReadResult read_byte(uint8_t& out) override {
    if (next_ >= bytes_->size()) return ReadResult::end_of_file;
    out = (*bytes_)[next_++];
    return ReadResult::byte;
  }
  // The page's memory holds less than 4 GiB, so the length fits.
  uint32_t length() override { return static_cast<uint32_t>(bytes_->size()); }
  int16_t handle() const override { return kFirstFileHandle; }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  size_t next_ = 0;
};

}  // namespace

void WebFiles::put(const std::string& name, std::vector<uint8_t> bytes) {
  files_[name] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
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
