#include "picture_files/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "picture_files/folder_walk.h"
#include "picture_files/temporary_file.h"
#include "support/whole_write.h"

namespace ccd {

namespace {

struct SplitName {
  std::string dir;   // "." for a bare name
  std::string name;  // empty when the name ends in '/'
};

SplitName split(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {slash == 0 ? "/" : std::string(path.substr(0, slash)),
          std::string(path.substr(slash + 1))};
}

bool is_directory_name(std::string_view name) {
  return name.empty() || name == "." || name == "..";
}

bool writable_in_place(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// Blocking writes from here on: the open did not wait for a reader.
void clear_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

// Walks from a directory and a name to the target, link by link.
class TargetSearch {
 public:
  TargetSearch(FolderWalk walk, OwnedFd dir, std::string name, bool replace)
      : walk_(walk),
        dir_(std::move(dir)),
        name_(std::move(name)),
        replace_(replace) {}

  Outcome<WriteTarget> run() {
    while (true) {
      if (is_directory_name(name_)) return failure_of(EISDIR);
      OwnedFd entry(
          ::openat(dir_.get(), name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      if (!entry.valid()) {
        if (errno != ENOENT) return failure_of(errno);
        if (link_dir_.valid()) return replace_link();  // leads nowhere
        return new_file(std::move(dir_), std::move(name_), replace_, {});
      }
      struct stat info {};
      if (::fstat(entry.get(), &info) != 0) return failure_of(errno);
      // A directory is no file to keep or replace, with or without force.
      if (S_ISDIR(info.st_mode)) return failure_of(EISDIR);
      if (!replace_) return target_exists();
      if (S_ISREG(info.st_mode))
        return new_file(std::move(dir_), std::move(name_), true,
                        info.st_mode & 0777);
      if (writable_in_place(info.st_mode)) {
        std::optional<Outcome<WriteTarget>> opened = open_in_place(info);
        if (opened) return std::move(*opened);
        if (!walk_.count_link()) return failure_of(ELOOP);
        continue;  // it became a link meanwhile
      }
      if (!S_ISLNK(info.st_mode))
        return Failure{"not a regular file, a pipe or a character device"};
      if (in_proc(dir_.get())) return open_proc_link();
      if (!followable(info.st_uid))
        return new_file(std::move(dir_), std::move(name_), true, {});
      if (!walk_.count_link()) return failure_of(ELOOP);
      const Outcome<bool> followed = follow(entry.get());
      if (!followed) return followed.failure();
      if (!*followed) return replace_link();
    }
  }

 private:
  static Outcome<WriteTarget> new_file(OwnedFd dir, std::string name,
                                       bool replace,
                                       std::optional<mode_t> mode) {
    // Known now rather than after the run: a directory that takes no file.
    if (::faccessat(dir.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
      return failure_of(errno);
    WriteTarget target;
    target.dir_ = std::move(dir);
    target.name_ = std::move(name);
    target.replace_ = replace;
    target.mode_ = mode;
    return target;
  }

  static Outcome<WriteTarget> opened(OwnedFd fd, bool truncate) {
    clear_nonblocking(fd.get());
    WriteTarget target;
    target.opened_ = std::move(fd);
    target.truncate_ = truncate;
    return target;
  }

  // A pipe or device found by name: opened without following a link, and
  // judged again by what was opened. Nothing when the name became a link.
  std::optional<Outcome<WriteTarget>> open_in_place(const struct stat& found) {
    OwnedFd fd(
        ::openat(dir_.get(), name_.c_str(),
                 O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
      if (errno == ELOOP) return std::nullopt;
      if (errno == ENXIO && S_ISFIFO(found.st_mode))
        return Outcome<WriteTarget>(Failure{"no one reads the pipe"});
      return Outcome<WriteTarget>(failure_of(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return failure_of(errno);
    if (writable_in_place(info.st_mode)) return opened(std::move(fd), false);
    if (S_ISREG(info.st_mode))  // a file put there meanwhile: replaced
      return new_file(std::move(dir_), std::move(name_), true,
                      info.st_mode & 0777);
    return Outcome<WriteTarget>(
        Failure{"not a regular file, a pipe or a character device"});
  }

  // A link of /proc stands for an open file, which no one else can swap:
  // the kernel resolves it, and a regular file is written from its start.
  Outcome<WriteTarget> open_proc_link() {
    OwnedFd fd(::openat(dir_.get(), name_.c_str(),
                        O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return failure_of(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return failure_of(errno);
    if (!writable_in_place(info.st_mode) && !S_ISREG(info.st_mode))
      return Failure{"not a regular file, a pipe or a character device"};
    return opened(std::move(fd), S_ISREG(info.st_mode));
  }

  // Moves on to what the link names, read from the link that was judged,
  // its folders walked from the link's own folder; false when it leads into
  // no folder.
  Outcome<bool> follow(int link_fd) {
    const std::optional<std::string> text = link_text(link_fd);
    if (!text) return failure_of(ENAMETOOLONG);
    SplitName next = split(*text);
    Outcome<OwnedFd> next_dir = walk_.open(dir_.get(), next.dir);
    if (!next_dir && !walk_.found_missing()) return next_dir.failure();
    link_dir_ = std::move(dir_);
    link_name_ = std::move(name_);
    if (!next_dir) return false;
    dir_ = next_dir.take();
    name_ = std::move(next.name);
    return true;
  }

  Outcome<WriteTarget> replace_link() {
    return new_file(std::move(link_dir_), std::move(link_name_), true, {});
  }

  FolderWalk walk_;  // the links of the whole name are counted together
  OwnedFd dir_;
  std::string name_;
  bool replace_;
  // The last link followed: replaced itself when it leads nowhere.
  OwnedFd link_dir_;
  std::string link_name_;
};

Outcome<WriteTarget> WriteTarget::find(const std::filesystem::path& path,
                                       bool replace) {
  return find(AT_FDCWD, path, replace);
}

Outcome<WriteTarget> WriteTarget::find(int from,
                                       const std::filesystem::path& path,
                                       bool replace) {
  SplitName where = split(path.native());
  if (is_directory_name(where.name)) return failure_of(EISDIR);
  FolderWalk walk;
  Outcome<OwnedFd> dir = walk.open(from, where.dir);
  if (!dir) return dir.failure();
  return TargetSearch(walk, dir.take(), std::move(where.name), replace).run();
}

Outcome<WriteTarget> WriteTarget::borrow(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failure_of(errno);
  WriteTarget target;
  target.borrowed_ = fd;
  return target;
}

bool WriteTarget::writes_into(int fd) const {
  const int own = opened_.valid() ? opened_.get() : borrowed_;
  struct stat mine {
  }, theirs{};
  return own >= 0 && ::fstat(own, &mine) == 0 && ::fstat(fd, &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

Done WriteTarget::write(std::span<const uint8_t> bytes) {
  return opened_.valid() || borrowed_ >= 0 ? write_in_place(bytes)
                                           : write_new(bytes);
}

Done WriteTarget::write_in_place(std::span<const uint8_t> bytes) {
  const int fd = opened_.valid() ? opened_.get() : borrowed_;
  if (truncate_ && ::ftruncate(fd, 0) != 0) return failure_of(errno);
  if (const Done written = write_whole(fd, bytes); !written) return written;
  if (opened_.valid() && opened_.reset() != 0) return failure_of(errno);
  return {};
}

Done WriteTarget::write_new(std::span<const uint8_t> bytes) {
  Outcome<std::unique_ptr<TemporaryFile>> file =
      TemporaryFile::write(dir_.get(), name_, bytes, mode_);
  if (!file) return file.failure();
  if (replace_) return (*file)->rename_to(name_);
  const Outcome<bool> linked = (*file)->link_to(name_);
  if (!linked) return linked.failure();
  if (!*linked) return target_exists();
  return {};
}

}  // namespace ccd
