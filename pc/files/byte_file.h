// Files as the programs use them: a stream read one byte at a time that
// tells a byte, the end of the file and a read error apart, and the length
// taken from the open handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ccd {

enum class ReadResult { byte, end_of_file, error };

// A file's length as the programs are told it, in 32 bits: a length past
// them is given as FFFFFFFFh, which is no length the programs take for a
// good picture and makes every longer file look the same to them.
constexpr uint32_t file_length_of(uint64_t length) {
  return length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
}

class ByteFile {
 public:
  virtual ~ByteFile() = default;
  virtual ReadResult read_byte(uint8_t& out) = 0;
  // Up to n bytes into out, the same bytes that as many read_byte calls
  // would give: the count taken, with status byte while more may follow,
  // or the end of the file or the error that stopped them. A file may give
  // fewer than n bytes with status byte (what it has at hand).
  virtual size_t read_block(uint8_t* out, size_t n, ReadResult& status) {
    size_t got = 0;
    status = ReadResult::byte;
    while (got < n && (status = read_byte(out[got])) == ReadResult::byte) ++got;
    return got;
  }
  // The length in bytes, as file_length_of tells a longer one.
  virtual uint32_t length() = 0;
  virtual int16_t handle() const = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the file cannot be opened.
  virtual std::unique_ptr<ByteFile> open_binary(const std::string& name) = 0;
  // A text file, read as its bytes; null when it cannot be opened.
  virtual std::unique_ptr<ByteFile> open_text(const std::string& name) = 0;
};

}  // namespace ccd
