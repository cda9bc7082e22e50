#include "archive/file_contents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/file_digest.h"
#include "program/intake/intake.h"
#include "support/owned_fd.h"

namespace ccd::archive {
namespace {

// The loader stops at the 600th row: a longer file's later bytes are never
// looked at, but for the digest.
constexpr size_t kMostUsed = kActHeader + size_t{kRowsAllocated} * kRowPixels;

// Reads into out until it is full or the file ends; a shorter file leaves
// out at what it gave. The digest, if any, takes every byte.
Done read_into(int fd, std::vector<uint8_t>& out, size_t most, Sha256* digest) {
  out.resize(most);
  size_t have = 0;
  while (have < most) {
    const ssize_t got = ::read(fd, out.data() + have, most - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure_of(errno);
    if (got == 0) break;
    if (digest) digest->add({out.data() + have, static_cast<size_t>(got)});
    have += static_cast<size_t>(got);
  }
  out.resize(have);
  return {};
}

Outcome<FileContents> read_all(int fd, uint64_t size, bool digest) {
  FileContents contents;
  contents.size = size;
  Sha256 sum;
  Sha256* const sum_of = digest ? &sum : nullptr;
  if (Done read = read_into(fd, contents.bytes, kMostUsed, sum_of); !read)
    return read.failure();
  if (!digest) return contents;
  // The rest of the file, past what loading uses, for the digest alone.
  if (contents.bytes.size() == kMostUsed)
    if (Done rest = add_to_end(fd, sum); !rest) return rest.failure();
  contents.sha256 = sum.hex();
  return contents;
}

}  // namespace

Outcome<FileContents> read_file_contents(const std::string& path,
                                         const ContentsChoice& choice) {
  const OwnedFd file(::open(
      path.c_str(),
      O_RDONLY | O_CLOEXEC | O_NONBLOCK | (choice.no_link ? O_NOFOLLOW : 0)));
  if (!file.valid() && errno == ELOOP && choice.no_link)
    return Failure{"it has been replaced by a link since it was found"};
  if (!file.valid()) return failure_of(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failure_of(errno);
  if (S_ISDIR(info.st_mode)) return Failure{"it is a directory"};
  if (!S_ISREG(info.st_mode)) return Failure{"it is not a regular file"};
  return read_all(file.get(), static_cast<uint64_t>(info.st_size),
                  choice.digest);
}

}  // namespace ccd::archive
