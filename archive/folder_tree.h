// The files below a folder, for -r: walked from the folder's open
// descriptor one entry at a time (openat, fdopendir), never by names put
// together and looked up again. What is taken is what `find -type f`
// takes: regular files, and links that lead to one; pipes, sockets and
// devices are left out without a word.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace ccd::archive {

// A folder as the file system knows it, whatever its name.
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct TreeChoice {
  bool hidden = false;        // enter and take names that start with '.'
  bool follow_links = false;  // walk the folders that links lead to
  // A folder never entered: the one the run writes into, whose files
  // are the run's own and no pictures. Given as the folder to walk, it is
  // reported.
  std::optional<FolderId> left_out = std::nullopt;
};

struct TreeFile {
  std::string path;  // the folder as given, then the path below it
  // Found as a regular file rather than through a link: it is opened
  // without following one, so that a link put there since is refused.
  bool no_link = true;
  // An entry that could not be walked or taken, and why: an unreadable
  // folder, a link that leads nowhere, a loop of links. It keeps its place
  // among the files, so that it is told in its turn; the rest of the tree
  // is walked all the same.
  std::optional<std::string> failure = std::nullopt;
};

struct TreeFiles {
  // Sorted byte by byte by the path below the folder, so that any run
  // takes them, and tells their failures, in the same order.
  std::vector<TreeFile> files;
};

// folder_fd: the folder, open; folder: its name as given.
TreeFiles walk_tree(int folder_fd, const std::string& folder,
                    const TreeChoice& choice);

}  // namespace ccd::archive
