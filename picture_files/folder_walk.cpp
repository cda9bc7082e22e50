#include "picture_files/folder_walk.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace ccd {

namespace {

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

// Adds the parts of path to those still ahead, which are taken from the
// back: a link's parts go in its place, before the rest of the name.
void push_parts(std::string_view path, std::vector<std::string>& ahead) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    at = end + 1;
  }
  ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
}

OwnedFd open_root() {
  return OwnedFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

OwnedFd open_again(int dir_fd) {
  return OwnedFd(::openat(dir_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The entry part of dir_fd as it stands: a link is opened as the link.
OwnedFd open_entry(int dir_fd, const std::string& part) {
  return OwnedFd(
      ::openat(dir_fd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

// Only the user's own links and root's are trusted. The kernel also
// trusts a link of its directory's owner, but that owner may be the one
// who planted it: a folder made in /tmp by someone else, holding a link of
// theirs to the user's own pictures, would have the user's run write over
// them.
bool followable(uid_t link_owner) {
  return link_owner == ::geteuid() || link_owner == 0;
}

std::optional<std::string> link_text(int link_fd) {
  char text[PATH_MAX];
  const ssize_t length = ::readlinkat(link_fd, "", text, sizeof text);
  if (length < 0 || static_cast<size_t>(length) >= sizeof text)
    return std::nullopt;
  return std::string(text, static_cast<size_t>(length));
}

bool in_proc(int dir_fd) {
  struct statfs info {};
  return ::fstatfs(dir_fd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

bool FolderWalk::count_link() { return ++links_ <= kMostLinks; }

Outcome<OwnedFd> FolderWalk::open(int from, std::string_view path) {
  found_missing_ = false;
  OwnedFd here = path.starts_with('/') ? open_root() : open_again(from);
  if (!here.valid()) return failure_of(errno);
  std::vector<std::string> ahead;
  push_parts(path, ahead);
  while (!ahead.empty()) {
    const std::string part = std::move(ahead.back());
    ahead.pop_back();
    OwnedFd entry = open_entry(here.get(), part);
    // A missing folder is made where it was found missing, in the folder
    // opened; one made meanwhile by someone else is judged as found.
    if (!entry.valid() && errno == ENOENT && missing_ == MissingFolder::made &&
        (::mkdirat(here.get(), part.c_str(), 0777) == 0 || errno == EEXIST))
      entry = open_entry(here.get(), part);
    if (!entry.valid()) {
      found_missing_ = errno == ENOENT;
      return failure_of(errno);
    }
    struct stat info {};
    if (::fstat(entry.get(), &info) != 0) return failure_of(errno);
    if (S_ISDIR(info.st_mode)) {
      here = std::move(entry);
      continue;
    }
    if (!S_ISLNK(info.st_mode)) return failure_of(ENOTDIR);
    if (!count_link()) return failure_of(ELOOP);
    if (in_proc(here.get())) {  // the kernel's own link to an open folder
      entry = OwnedFd(
          ::openat(here.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!entry.valid()) return failure_of(errno);
      here = std::move(entry);
      continue;
    }
    if (!followable(info.st_uid))
      return Failure{"the link '" + part + "' " + kLinkNotFollowed};
    const std::optional<std::string> text = link_text(entry.get());
    if (!text) return failure_of(ENAMETOOLONG);
    if (text->starts_with('/') && !(here = open_root()).valid())
      return failure_of(errno);
    push_parts(*text, ahead);
  }
  return here;
}

Outcome<OwnedFd> open_folder(const std::filesystem::path& path,
                             MissingFolder missing) {
  return FolderWalk(missing).open(AT_FDCWD, path.native());
}

}  // namespace ccd
