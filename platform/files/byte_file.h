// Files as the programs use them: a binary stream read one byte at a time
// that tells a byte, the end of the file and a read error apart, and the
// length taken from the open handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ccd {

enum class ReadResult { byte, end_of_file, error };

class ByteFile {
 public:
  virtual ~ByteFile() = default;
  virtual ReadResult read_byte(uint8_t& out) = 0;
  virtual uint32_t length() = 0;
  virtual int16_t handle() const = 0;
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
