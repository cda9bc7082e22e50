#include "archive/input_list.h"

#include <fcntl.h>

#include <filesystem>
#include <set>

#include "archive/folder_tree.h"
#include "archive/name_list.h"
#include "support/owned_fd.h"

namespace ccd::archive {
namespace {

namespace fs = std::filesystem;

fs::path absolute_normal(const std::string& path) {
  std::error_code ignored;
  fs::path whole = fs::absolute(path, ignored);
  if (whole.empty()) whole = fs::path(path);
  return whole.lexically_normal();
}

// The folders of a normalised absolute path, from the root down.
std::vector<fs::path> parts_of(const fs::path& folder) {
  std::vector<fs::path> parts;
  for (const fs::path& part : folder)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

void keep_common(std::vector<fs::path>& common, const fs::path& folder,
                 bool& first) {
  const std::vector<fs::path> parts = parts_of(folder);
  if (first) {
    common = parts;
    first = false;
    return;
  }
  size_t same = 0;
  while (same < common.size() && same < parts.size() &&
         common[same] == parts[same])
    ++same;
  common.resize(same);
}

// The names of the command line, then those of each list in turn.
std::vector<std::string> named_inputs(const ArchiveOptions& options,
                                      std::vector<std::string>& failures) {
  std::vector<std::string> names = options.files;
  for (const std::string& list : options.files_from) {
    Outcome<std::vector<std::string>> read = read_name_list(list);
    if (!read) {
      failures.push_back((list == "-" ? "standard input" : list) + ": " +
                         read.reason());
      continue;
    }
    for (std::string& name : *read) names.push_back(std::move(name));
  }
  return names;
}

// The files found so far; the names taken as files and the folders -r
// walked, which decide the collection's folder (a walked folder's files
// are below it).
struct Found {
  std::vector<TreeFile> files;
  std::vector<std::string> named;
  std::vector<std::string> folders;
};

// With -r, a name that opens as a folder is walked; any other name is
// taken as it stands and read (or reported) as a file.
void find_files(const std::string& name, const ArchiveOptions& options,
                std::optional<FolderId> left_out, Found& found) {
  if (options.recursive) {
    const OwnedFd folder(
        ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
      TreeFiles tree = walk_tree(folder.get(), name,
                                 {.hidden = options.hidden,
                                  .follow_links = options.follow_links,
                                  .left_out = left_out});
      for (TreeFile& file : tree.files) found.files.push_back(std::move(file));
      found.folders.push_back(name);
      return;
    }
  }
  found.files.push_back({.path = name, .no_link = false});
  found.named.push_back(name);
}

}  // namespace

std::string common_folder(const std::vector<std::string>& paths,
                          const std::vector<std::string>& folders) {
  std::vector<fs::path> common;
  bool first = true;
  for (const std::string& path : paths)
    keep_common(common, absolute_normal(path).parent_path(), first);
  for (const std::string& folder : folders)
    keep_common(common, absolute_normal(folder), first);
  fs::path joined;
  for (const fs::path& part : common) joined /= part;
  return joined.string();
}

InputList gather_inputs(const ArchiveOptions& options, bool outputs,
                        std::optional<FolderId> left_out) {
  InputList list;
  Found found;
  for (const std::string& name : named_inputs(options, list.failures))
    find_files(name, options, left_out, found);
  const fs::path base = common_folder(found.named, found.folders);
  std::set<std::string> taken;
  for (TreeFile& file : found.files) {
    const fs::path whole = absolute_normal(file.path);
    if (outputs && !taken.insert(whole.string()).second) continue;
    list.files.push_back({.path = std::move(file.path),
                          .relative = whole.lexically_relative(base).string(),
                          .no_link = file.no_link,
                          .failure = std::move(file.failure)});
  }
  return list;
}

}  // namespace ccd::archive
