/*
 * Computes SHA-256 sums in hexadecimal, of memory or of what a descriptor still has to give.
 * found_file opens a name once, then checks, sums and reads through that one descriptor, so the
 * type, digest and first bytes belong to the same file even if the name is replaced meanwhile.
 */
#include "archive/file_digest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "support/owned_fd.h"

namespace ccd::archive {

std::string Sha256::hex() const {
  // sha256_digest resets the context it is given, so it works on a copy; the object stays
  // unchanged and can take more bytes after this call.
  sha256_ctx context = context_;
  std::array<uint8_t, SHA256_DIGEST_SIZE> sum;
  sha256_digest(&context, sum.size(), sum.data());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t byte : sum) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

std::string sha256_hex(std::span<const uint8_t> bytes) {
  Sha256 digest;
  digest.add(bytes);
  return digest.hex();
}

Done add_to_end(int fd, Sha256& digest) {
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure_of(errno);
    if (got == 0) return {};
    digest.add({chunk.data(), static_cast<size_t>(got)});
  }
}

Outcome<FoundFile> found_file(int folder_fd, const std::string& name) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe, which the
  // regular-file check then reports as other.
  const OwnedFd file(::openat(folder_fd, name.c_str(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT) return FoundFile{};
    // A link (ELOOP) or a name that cannot be read is not the sheet's.
    if (errno == ELOOP || errno == ENXIO || errno == EACCES)
      return FoundFile{.is = FoundFile::Is::other, .sha256 = {}, .head = {}};
    return failure_of(errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failure_of(errno);
  if (!S_ISREG(info.st_mode))
    return FoundFile{.is = FoundFile::Is::other, .sha256 = {}, .head = {}};
  Sha256 digest;
  if (Done read = add_to_end(file.get(), digest); !read) return read.failure();
  std::string head(16, '\0');
  // pread takes its own offset, because summing has left the descriptor at the end of the file.
  const ssize_t got = ::pread(file.get(), head.data(), head.size(), 0);
  head.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return FoundFile{
      .is = FoundFile::Is::regular, .sha256 = digest.hex(), .head = head};
}

}  // namespace ccd::archive
