#include "host/native/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace ccd {
namespace {

// A descriptor read a block at a time and handed out one byte or one run
// of bytes at a time.
// A read error is reported once the bytes read before it have been handed
// out; the end and an error, once met, stay.
class HostByteFile final : public ByteFile {
 public:
  HostByteFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~HostByteFile() override {
    if (owned_) ::close(fd_);
  }
  HostByteFile(const HostByteFile&) = delete;
  HostByteFile& operator=(const HostByteFile&) = delete;

  ReadResult read_byte(uint8_t& out) override {
    if (next_ == filled_ && !refill()) return outcome_;
    out = buffer_[next_++];
    return ReadResult::byte;
  }

  // What the buffer holds, or the next read's worth when it is empty: read
  // straight into `out` when that takes at least as much as the buffer
  // would, so that the bytes are not copied twice.
  size_t read_block(uint8_t* out, size_t n, ReadResult& status) override {
    status = ReadResult::byte;
    if (n == 0) return 0;
    if (next_ == filled_ && n >= kBufferBytes) {
      const size_t got = read_into(out, n);
      if (got == 0) status = outcome_;
      return got;
    }
    if (next_ == filled_ && !refill()) {
      status = outcome_;
      return 0;
    }
    const size_t got = std::min(n, filled_ - next_);
    std::memcpy(out, buffer_.data() + next_, got);
    next_ += got;
    return got;
  }

  // Taken from the handle, so that it is the length of the file actually
  // read, whatever happens to the name meanwhile.
  uint32_t length() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || info.st_size < 0) return 0;
    return file_length_of(static_cast<uint64_t>(info.st_size));
  }

  int16_t handle() const override { return static_cast<int16_t>(fd_); }

 private:
  // The buffer serves single bytes and short blocks: a header, a
  // configuration file. Blocks of its size and more are read past it, so
  // a larger one would only cost fresh memory.
  static constexpr size_t kBufferBytes = 4096;

  bool refill() {
    next_ = 0;
    filled_ = read_into(buffer_.data(), buffer_.size());
    return filled_ > 0;
  }

  // One read of up to n bytes; 0 once the end or an error is met, which
  // then stays.
  size_t read_into(uint8_t* out, size_t n) {
    if (outcome_ != ReadResult::byte) return 0;
    ssize_t got;
    do {
      got = ::read(fd_, out, n);
    } while (got < 0 && errno == EINTR);
    if (got > 0) return static_cast<size_t>(got);
    outcome_ = got == 0 ? ReadResult::end_of_file : ReadResult::error;
    return 0;
  }

  int fd_;
  bool owned_;
  // Not cleared: only the bytes a read has put there are ever handed out,
  // and a short file would otherwise pay for all of it.
  std::array<uint8_t, kBufferBytes> buffer_;
  size_t next_ = 0;
  size_t filled_ = 0;
  ReadResult outcome_ = ReadResult::byte;  // byte: neither end nor error yet
};

// Opened without waiting for a writer (which a FIFO would do), then put
// back into blocking mode so that a pipe with a writer is read as it
// comes; one without a writer reads as empty.
int open_without_waiting(const std::string& name) {
  const int fd =
      ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<ByteFile> HostFileSystem::open_binary(const std::string& name) {
  const int fd = open_without_waiting(name);
  if (fd < 0) return nullptr;
  return std::make_unique<HostByteFile>(fd, true);
}

std::unique_ptr<ByteFile> HostFileSystem::open_text(const std::string& name) {
  return open_binary(name);
}

std::unique_ptr<ByteFile> byte_file_on_descriptor(int fd, bool owned) {
  return std::make_unique<HostByteFile>(fd, owned);
}

}  // namespace ccd
