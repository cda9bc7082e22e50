// The folders on the way to a file that is written, opened one part of the
// name at a time, never through a link the user did not ask to trust.
//
// Each part is opened as it stands (without following a link) and what
// was opened decides: a folder is entered; a link is read and followed
// only when it belongs to the user or to root (followable). The rule holds
// for every link on the way, in any folder, and for the last name of a
// file written (write_target.h): stricter than the kernel's rule for
// sticky, world-writable folders, which also trusts the folder's owner,
// and applied everywhere, so that one rule covers every link met. A link's
// relative text goes on from the folder that holds the link. A link of /proc
// stands for an open file or folder and is left to the kernel. No more links
// are followed in one name than the kernel follows (40), the last name's
// included.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/outcome.h"
#include "support/owned_fd.h"

namespace ccd {

// Why a link on the way was not followed, after "the link 'NAME' ".
inline constexpr const char* kLinkNotFollowed =
    "belongs to someone else and is not followed (only links of the user "
    "and of root are)";

// Whether a link of link_owner may be followed.
bool followable(uid_t link_owner);

// The text of the link opened (O_PATH) as link_fd; none when unreadable.
std::optional<std::string> link_text(int link_fd);

// Whether the open folder dir_fd is in /proc.
bool in_proc(int dir_fd);

// What becomes of a folder on the way that is not there.
enum class MissingFolder { fails, made };

// One name's walk, folder by folder: the links it follows are counted
// over the whole walk, for as many folders as it opens.
class FolderWalk {
 public:
  explicit FolderWalk(MissingFolder missing = MissingFolder::fails)
      : missing_(missing) {}

  // The folder that path names, opened (O_PATH): an absolute path from /,
  // a relative one from the open folder from (AT_FDCWD: the working
  // directory).
  Outcome<OwnedFd> open(int from, std::string_view path);

  // Counts one more link followed; false past the kernel's limit.
  bool count_link();
  // Whether the last open failed because a folder on the way is missing.
  bool found_missing() const { return found_missing_; }

 private:
  MissingFolder missing_;
  int links_ = 0;
  bool found_missing_ = false;
};

// The folder that path names, from the working directory, created with
// any missing folders on the way when missing says so.
Outcome<OwnedFd> open_folder(const std::filesystem::path& path,
                             MissingFolder missing);

}  // namespace ccd
