// The picture files of a run: the names on the command line, the files
// found in folders (-r) and the names read from lists (--files-from), in
// that order, each with the name its outputs take below the folder that
// holds them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/archive_options.h"
#include "archive/folder_tree.h"

namespace ccd::archive {

struct InputFile {
  std::string path;  // as given or as found: for reading and messages
  // The path below the collection's folder ("a/im0001"), which names its
  // exports and thumbnail, so that two folders' files never meet in one
  // output, and which the sheet shows.
  std::string relative;
  // Found by -r as a regular file: opened without following a link, so
  // that a link put in its place since is refused.
  bool no_link = false;
  // An entry -r found but could not take, and why: reported in its turn
  // as the input's failure.
  std::optional<std::string> failure = std::nullopt;
  size_t index = 0;  // its place in the run's list
};

struct InputList {
  std::vector<InputFile> files;
  // A list of names that could not be read, named, with why; the other
  // names are taken all the same.
  std::vector<std::string> failures;
};

// outputs: whether the run writes a file for each input (export, sheet),
// which takes a file named twice once. left_out: a folder -r never enters.
InputList gather_inputs(const ArchiveOptions& options, bool outputs,
                        std::optional<FolderId> left_out = std::nullopt);

// The collection's folder: the deepest folder that holds every path and
// every folder given to -r; paths made absolute from the working
// directory and normalised without looking at the file system.
std::string common_folder(const std::vector<std::string>& paths,
                          const std::vector<std::string>& folders);

}  // namespace ccd::archive
