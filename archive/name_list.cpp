/*
 * Reads a whole list from a file or standard input, then splits it into names. The separator is
 * chosen once from the complete text, so splitting can't start before the reading has ended.
 */
#include "archive/name_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/owned_fd.h"
#include "support/whole_read.h"

namespace ccd::archive {
namespace {

Outcome<std::string> read_whole(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failure_of(errno);
  // A directory can be opened for reading, so it is told apart here, before any read.
  if (S_ISDIR(info.st_mode)) return Failure{"it is a directory"};
  return read_to_end(fd);
}

}  // namespace

std::vector<std::string> names_in_list(std::string_view text) {
  const char separator =
      text.find('\0') != std::string_view::npos ? '\0' : '\n';
  std::vector<std::string> names;
  while (!text.empty()) {
    const size_t end = text.find(separator);
    std::string_view name = text.substr(0, end);
    // A CR before the LF is part of the line end (lists written on DOS).
    if (separator == '\n' && end != std::string_view::npos &&
        name.ends_with('\r'))
      name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

Outcome<std::vector<std::string>> read_name_list(const std::string& path) {
  // Stays invalid for "-", which selects standard input below and leaves that descriptor unowned.
  OwnedFd file;
  if (path != "-") {
    file = OwnedFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return failure_of(errno);
  }
  const Outcome<std::string> text =
      read_whole(file.valid() ? file.get() : STDIN_FILENO);
  if (!text) return text.failure();
  return names_in_list(*text);
}

}  // namespace ccd::archive
