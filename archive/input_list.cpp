#include "archive/input_list.h"

#include <filesystem>
#include <set>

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

InputList gather_inputs(const ArchiveOptions& options, bool outputs) {
  InputList list;
  std::vector<std::string> paths = options.files;
  const fs::path base = common_folder(paths, {});
  std::set<std::string> taken;
  for (const std::string& path : paths) {
    const fs::path whole = absolute_normal(path);
    if (outputs && !taken.insert(whole.string()).second) continue;
    list.files.push_back(
        {.path = path, .relative = whole.lexically_relative(base).string()});
  }
  return list;
}

}  // namespace ccd::archive
