// Where an exported picture goes, found once before anything is written
// and never looked up by name again. The name is opened as it stands
// (without following a link) and what was opened decides:
// - nothing there: a new file, put in place once it is whole;
// - a directory: refused (EISDIR), replacing or not;
// - anything else there: kept, unless replacing was asked for;
// - a regular file: replaced by a new file with its permission bits;
// - a pipe or character device (a terminal too): written into where it
//   stands, opened at once, without waiting for a reader;
// - a link: followed only when it belongs to the user or to root; a link
//   of anyone else (even of the directory's owner, whom the kernel would
//   trust), or one that leads nowhere, is replaced as a link, never
//   written through. A link of /proc (/dev/stdout leads
//   to one) is the open file itself and is written into where it stands.
// The folders on the way, of the name and of every link followed, are
// walked by FolderWalk under the same rule: there a link of anyone else
// is refused (kLinkNotFollowed).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "support/outcome.h"
#include "support/owned_fd.h"

namespace ccd {

// Why an existing name was kept: find and write fail so, with the kind
// FailureKind::file_exists, so that each caller can say how to replace it.
inline constexpr const char* kTargetExists = "the file exists";
inline Failure target_exists() {
  return Failure{kTargetExists, FailureKind::file_exists};
}

class WriteTarget {
 public:
  // The file named path; replace: whether an existing one may be replaced.
  static Outcome<WriteTarget> find(const std::filesystem::path& path,
                                   bool replace);
  // The same for a path relative to the open folder from.
  static Outcome<WriteTarget> find(int from, const std::filesystem::path& path,
                                   bool replace);
  // The open descriptor fd (standard output), written where it stands at
  // its own offset and left open.
  static Outcome<WriteTarget> borrow(int fd);

  // Writes the bytes: into the opened file, or as a new file put in place.
  // On failure nothing is left behind and an existing file is as it was.
  Done write(std::span<const uint8_t> bytes);

  // Whether it is written into the open file that fd writes to.
  bool writes_into(int fd) const;

 private:
  WriteTarget() = default;
  Done write_in_place(std::span<const uint8_t> bytes);
  Done write_new(std::span<const uint8_t> bytes);

  friend class TargetSearch;

  // Written where it stands: an owned or a borrowed descriptor.
  OwnedFd opened_;
  int borrowed_ = -1;
  bool truncate_ = false;  // a regular file reached through /proc
  // A new file: its directory, its name there, whether it may replace an
  // entry of that name, and the permission bits of the file it replaces.
  OwnedFd dir_;
  std::string name_;
  bool replace_ = false;
  std::optional<mode_t> mode_;
};

}  // namespace ccd
