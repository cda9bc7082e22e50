// Files as the programs use them: a binary stream read one byte at a time
// that tells a byte, the end of the file and a read error apart, and the
// length taken from the open handle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ccd {

enum class ReadResult { byte, end_of_file, error };

class ByteFile {
 public:
  virtual ~ByteFile() = default;
  virtual ReadResult read_byte(uint8_t& out) = 0;
  virtual uint32_t length() = 0;
  virtual int16_t handle() const = 0;
};

// A file held in memory, for tests and fuzzing: its bytes, and optionally a
// read error once `error_after` bytes have been read.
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
  uint32_t length() override { return static_cast<uint32_t>(bytes_.size()); }
  int16_t handle() const override { return 5; }

 private:
  const std::vector<uint8_t>& bytes_;
  std::optional<size_t> error_after_;
  size_t next_ = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the file cannot be opened.
  virtual std::unique_ptr<ByteFile> open_binary(const std::string& name) = 0;
  // The whole content of a text file, or false when it cannot be opened.
  virtual bool read_text(const std::string& name, std::string& out) = 0;
};

// The host's files, through the C library.
class HostFileSystem final : public FileSystem {
 public:
  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  bool read_text(const std::string& name, std::string& out) override;
};

}  // namespace ccd
