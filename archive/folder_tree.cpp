#include "archive/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "support/outcome.h"
#include "support/owned_fd.h"

namespace ccd::archive {
namespace {

struct Entry {
  std::string name;
  unsigned char type;  // DT_REG, DT_DIR, DT_LNK, ... or DT_UNKNOWN
};

unsigned char type_of(mode_t mode) {
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISLNK(mode)) return DT_LNK;
  return DT_UNKNOWN;  // a pipe, socket or device: never taken
}

std::string reason_of(int error) { return failure_of(error).reason; }

class TreeWalk {
 public:
  TreeWalk(const std::string& folder, const TreeChoice& choice)
      : folder_(folder), choice_(choice) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  }

  // by_link: entered through a link, which may lead back up. The folder is
  // known by its open descriptor, whatever the link says by now.
  void walk(int fd, const std::string& below, bool by_link = false) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(below, reason_of(errno));
    const FolderId id{info.st_dev, info.st_ino};
    if (by_link && std::find(up_.begin(), up_.end(), id) != up_.end())
      return fail(below, "the link leads back to a folder it is in");
    // Below, it is passed over; given to -r itself, the run would find
    // nothing in it without a word.
    if (choice_.left_out == id) {
      if (below.empty())
        fail(below,
             "it is the folder written into (--to), so it is not walked");
      return;
    }
    up_.push_back(id);
    std::vector<Entry> entries;
    if (!read_entries(fd, below, entries)) {
      up_.pop_back();
      return;
    }
    for (const Entry& entry : entries) take(fd, below, entry);
    up_.pop_back();
  }

  TreeFiles done() && {
    std::sort(
        found_.files.begin(), found_.files.end(),
        [](const TreeFile& a, const TreeFile& b) { return a.path < b.path; });
    for (TreeFile& file : found_.files) {
      file.path = folder_ + file.path;
      // The folder given, which failed itself.
      if (file.path.size() > 1 && file.path.back() == '/') file.path.pop_back();
    }
    return std::move(found_);
  }

 private:
  // The folder's entries but "." and "..", and the hidden ones unless
  // asked for, sorted by name so that failures come in the same order.
  bool read_entries(int fd, const std::string& below,
                    std::vector<Entry>& entries) {
    // The stream takes a descriptor of its own and closes it.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* const dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
      const int error = errno;
      if (copy >= 0) ::close(copy);
      fail(below, reason_of(error));
      return false;
    }
    errno = 0;
    while (const dirent* d = ::readdir(dir)) {
      const std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      if (name[0] == '.' && !choice_.hidden) continue;
      entries.push_back({std::string(name), d->d_type});
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
      fail(below, reason_of(error));
      return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
  }

  void take(int fd, const std::string& below, const Entry& entry) {
    const std::string path = below + entry.name;
    unsigned char type = entry.type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(fd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(path, reason_of(errno));
      type = type_of(info.st_mode);
    }
    if (type == DT_REG)
      return found_.files.push_back({.path = path, .no_link = true});
    if (type == DT_DIR) return enter(fd, path, entry.name, false);
    if (type == DT_LNK) return link(fd, path, entry.name);
  }

  // A link: the file it leads to is taken, the folder walked only when
  // links are followed, and never one it is already in.
  void link(int fd, const std::string& path, const std::string& name) {
    struct stat target {};
    if (::fstatat(fd, name.c_str(), &target, 0) != 0) {
      if (errno == ENOENT) return fail(path, "the link leads nowhere");
      return fail(path, reason_of(errno));
    }
    if (S_ISREG(target.st_mode))
      return found_.files.push_back({.path = path, .no_link = false});
    if (!S_ISDIR(target.st_mode) || !choice_.follow_links) return;
    enter(fd, path, name, true);
  }

  void enter(int fd, const std::string& path, const std::string& name,
             bool by_link) {
    const OwnedFd inner(::openat(
        fd, name.c_str(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC | (by_link ? 0 : O_NOFOLLOW)));
    if (!inner.valid()) return fail(path, reason_of(errno));
    walk(inner.get(), path + "/", by_link);
  }

  // Sorted with the files by the path below the folder, without the
  // slash a folder's path ends in.
  void fail(std::string below, const std::string& reason) {
    if (!below.empty() && below.back() == '/') below.pop_back();
    found_.files.push_back(
        {.path = std::move(below), .no_link = false, .failure = reason});
  }

  std::string folder_;
  const TreeChoice& choice_;
  std::vector<FolderId> up_;  // the folders on the way down
  TreeFiles found_;
};

}  // namespace

TreeFiles walk_tree(int folder_fd, const std::string& folder,
                    const TreeChoice& choice) {
  TreeWalk walk(folder, choice);
  walk.walk(folder_fd, "");
  return std::move(walk).done();
}

}  // namespace ccd::archive
