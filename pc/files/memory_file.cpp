/*
 * Serves bytes from memory through one position that read_byte and read_block share. Both end at
 * stop() and take the reason from stop_result(). Neither looks at length_, so a partly held file
 * ends with its held bytes.
 */
#include "pc/files/memory_file.h"

#include <algorithm>
#include <utility>

namespace ccd {

MemoryFile::MemoryFile(std::span<const uint8_t> bytes, uint64_t length,
                       std::shared_ptr<const void> owner)
    : bytes_(bytes),
      length_(std::max<uint64_t>(length, bytes.size())),
      owner_(std::move(owner)) {}

MemoryFile::MemoryFile(std::string_view text)
    : MemoryFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}) {
}

size_t MemoryFile::stop() const {
  return std::min(bytes_.size(), error_after_.value_or(bytes_.size()));
}

// With 10 bytes held, a limit of 10 gives an error after the last byte, 11 a plain end of file.
ReadResult MemoryFile::stop_result() const {
  return error_after_ && *error_after_ <= bytes_.size()
             ? ReadResult::error
             : ReadResult::end_of_file;
}

ReadResult MemoryFile::read_byte(uint8_t& out) {
  if (next_ >= stop()) return stop_result();
  out = bytes_[next_++];
  return ReadResult::byte;
}

// A later fail_after can put the stop before next_; the comparison then keeps the unsigned end -
// next_ from wrapping to a huge count.
size_t MemoryFile::read_block(uint8_t* out, size_t n, ReadResult& status) {
  const size_t end = stop();
  const size_t got = next_ < end ? std::min(n, end - next_) : 0;
  std::copy_n(bytes_.data() + next_, got, out);
  next_ += got;
  status = next_ < end ? ReadResult::byte : stop_result();
  return got;
}

}  // namespace ccd
