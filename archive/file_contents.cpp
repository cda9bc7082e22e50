#include "archive/file_contents.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "program/intake/intake.h"

namespace ccd::archive {
namespace {

// The loader stops at the 600th row: a longer file's later bytes are never
// looked at, but for the digest.
constexpr size_t kMostUsed = kActHeader + size_t{kRowsAllocated} * kRowPixels;
constexpr size_t kChunk = 1 << 16;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string hex(const uint8_t* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

Outcome<FileContents> read_all(int fd, uint64_t size) {
  FileContents contents;
  contents.size = size;
  contents.bytes.reserve(size < kMostUsed ? size : kMostUsed);
  sha256_ctx digest;
  sha256_init(&digest);
  std::array<uint8_t, kChunk> chunk;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure{std::strerror(errno)};
    if (got == 0) break;
    const size_t n = static_cast<size_t>(got);
    sha256_update(&digest, n, chunk.data());
    const size_t room = kMostUsed - contents.bytes.size();
    contents.bytes.insert(
        contents.bytes.end(), chunk.begin(),
        chunk.begin() + static_cast<ptrdiff_t>(std::min(n, room)));
  }
  std::array<uint8_t, SHA256_DIGEST_SIZE> sum;
  sha256_digest(&digest, sum.size(), sum.data());
  contents.sha256 = hex(sum.data(), sum.size());
  return contents;
}

}  // namespace

Outcome<FileContents> read_file_contents(const std::string& path) {
  const Descriptor file(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return Failure{std::strerror(errno)};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Failure{std::strerror(errno)};
  if (S_ISDIR(info.st_mode)) return Failure{"it is a directory"};
  if (!S_ISREG(info.st_mode)) return Failure{"it is not a regular file"};
  return read_all(file.get(), static_cast<uint64_t>(info.st_size));
}

}  // namespace ccd::archive
