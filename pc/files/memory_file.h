// A file whose bytes are held in memory: a picture a host has read in, or
// one a test made. It may hold only the first bytes of a longer file (as
// many as loading reads) with the whole file's length beside them, and it
// may end in a read error after a given number of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "pc/files/byte_file.h"

namespace ccd {

// The handle DOS gives the first file a program opens: 0 to 4 are the
// standard devices.
constexpr int16_t kFirstFileHandle = 5;

class MemoryFile final : public ByteFile {
 public:
  // The bytes must outlive the file, unless `owner` keeps them alive.
  // `length` is the whole file's length, taken as bytes.size() when less.
  MemoryFile(std::span<const uint8_t> bytes, uint64_t length,
             std::shared_ptr<const void> owner = nullptr);
  // All of the file held.
  explicit MemoryFile(std::span<const uint8_t> bytes)
      : MemoryFile(bytes, bytes.size()) {}
  // A text file's characters, read as its bytes.
  explicit MemoryFile(std::string_view text);

  // Reading stops with a read error once this many bytes have been read.
  void fail_after(size_t bytes) { error_after_ = bytes; }

  ReadResult read_byte(uint8_t& out) override;
  // All the bytes up to n at once; the status tells the end or the error
  // as soon as the last byte before it has been taken.
  size_t read_block(uint8_t* out, size_t n, ReadResult& status) override;
  uint32_t length() override { return file_length_of(length_); }
  int16_t handle() const override { return kFirstFileHandle; }

 private:
  // Where reading stops, and what stops it there.
  size_t stop() const;
  ReadResult stop_result() const;

  std::span<const uint8_t> bytes_;
  uint64_t length_;
  std::shared_ptr<const void> owner_;
  std::optional<size_t> error_after_;
  size_t next_ = 0;
};

}  // namespace ccd
