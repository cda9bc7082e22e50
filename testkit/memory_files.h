// Files held in memory, for tests, benchmarks and fuzz targets: a picture
// file that may fail with a read error after a given number of bytes, and
// a file system of such files and of text files.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/files/byte_file.h"

namespace ccd::test {

// Reads the bytes it is given (which must outlive it), and optionally
// reports a read error once `error_after` bytes have been read.
class MemoryByteFile final : public ByteFile {
 public:
  explicit MemoryByteFile(const std::vector<uint8_t>& bytes,
                          std::optional<size_t> error_after = std::nullopt)
      : bytes_(bytes), error_after_(error_after) {}
  ReadResult read_byte(uint8_t& out) override {
    if (error_after_ && next_ >= *error_after_) return ReadResult::error;
    if (next_ >= bytes_.size()) return ReadResult::end_of_file;
    out = bytes_[next_++];
    return ReadResult::byte;
  }
  // The bytes read_byte would give, copied at once.
  size_t read_block(uint8_t* out, size_t n, ReadResult& status) override {
    const size_t stop =
        std::min(bytes_.size(), error_after_.value_or(bytes_.size()));
    const size_t got = next_ < stop ? std::min(n, stop - next_) : 0;
    std::copy_n(bytes_.data() + next_, got, out);
    next_ += got;
    if (got == n)
      status = ReadResult::byte;
    else
      status = error_after_ && next_ >= *error_after_ ? ReadResult::error
                                                      : ReadResult::end_of_file;
    return got;
  }
  uint32_t length() override { return static_cast<uint32_t>(bytes_.size()); }
  int16_t handle() const override { return 5; }

 private:
  const std::vector<uint8_t>& bytes_;
  std::optional<size_t> error_after_;
  size_t next_ = 0;
};

// A text file in memory (which must outlive it), read as its bytes.
class MemoryTextFile final : public ByteFile {
 public:
  explicit MemoryTextFile(const std::string& text) : text_(text) {}
  ReadResult read_byte(uint8_t& out) override {
    if (next_ >= text_.size()) return ReadResult::end_of_file;
    out = static_cast<uint8_t>(text_[next_++]);
    return ReadResult::byte;
  }
  uint32_t length() override { return static_cast<uint32_t>(text_.size()); }
  int16_t handle() const override { return 6; }

 private:
  const std::string& text_;
  size_t next_ = 0;
};

class MemoryFiles final : public FileSystem {
 public:
  struct Entry {
    std::vector<uint8_t> bytes;
    std::optional<size_t> error_after;
  };
  std::map<std::string, Entry> binary;
  std::map<std::string, std::string> text;

  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  std::unique_ptr<ByteFile> open_text(const std::string& name) override;
};

}  // namespace ccd::test
