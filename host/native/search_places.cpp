/*
 * Turns environment variables and the path of the running executable into ordered lists of
 * directories, then pairs them with the two file names they serve. search_places_here gathers the
 * lists from the process, and program_file_places joins them with the user's directory ahead of
 * the shared ones. No directory is dropped for being absent, so whoever walks a list must expect
 * places that do not exist.
 */
#include "host/native/search_places.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace ccd {

namespace {

namespace fs = std::filesystem;

// CCD_DATA_DIR_FROM_BIN and CCD_INSTALLED_DATA_DIR come from the build:
// the data directory as seen from the directory of the installed
// programs, and as the absolute path of the configured installation.

constexpr const char* kProgramDir = "ccdpic";

bool usable(const char* value) { return value != nullptr && *value != '\0'; }

// The same directory named two ways counts once.
fs::path comparable(const fs::path& dir) {
  std::error_code error;
  // weakly_canonical resolves links in the part of the path that exists, so a directory not yet
  // created can still be compared.
  const fs::path canonical = fs::weakly_canonical(dir, error);
  return error ? dir.lexically_normal() : canonical;
}

}  // namespace

fs::path user_config_dir(const char* xdg_config_home, const char* home) {
  if (usable(xdg_config_home) && fs::path(xdg_config_home).is_absolute())
    return fs::path(xdg_config_home) / kProgramDir;
  if (usable(home)) return fs::path(home) / ".config" / kProgramDir;
  return {};
}

std::vector<fs::path> system_config_dirs(const char* value) {
  std::vector<fs::path> dirs;
  const std::string_view list = usable(value) ? value : "";
  size_t start = 0;
  // For "/a::b" the entries are "/a", "" and "b"; only the first is absolute and gives /a/ccdpic.
  // At the last entry find returns npos, min cuts it to the size, and start becomes size + 1,
  // which ends the loop.
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const fs::path dir(list.substr(start, end - start));
    if (dir.is_absolute()) dirs.push_back(dir / kProgramDir);
    start = end + 1;
  }
  if (dirs.empty()) dirs.push_back(fs::path("/etc/xdg") / kProgramDir);
  return dirs;
}

std::vector<fs::path> installed_data_dirs(const fs::path& exe) {
  std::vector<fs::path> dirs;
  // With an empty exe the joined path would be relative and depend on the current directory, so
  // only the configured one is used.
  if (!exe.empty())
    dirs.push_back(
        (exe.parent_path() / CCD_DATA_DIR_FROM_BIN).lexically_normal());
  const fs::path configured = CCD_INSTALLED_DATA_DIR;
  const bool repeated = std::ranges::any_of(dirs, [&](const fs::path& dir) {
    return comparable(dir) == comparable(configured);
  });
  if (!repeated) dirs.push_back(configured);
  return dirs;
}

std::vector<FilePlaces> program_file_places(const SearchPlaces& places) {
  std::vector<FilePlaces> table{
      {"special.cfg", {}, {}}, {"SVGA256.BGI", {"SVGA256/"}, places.data_dirs}};
  std::vector<fs::path>& config = table[0].dirs;
  if (!places.config_dir.empty()) config.push_back(places.config_dir);
  config.insert(config.end(), places.system_config_dirs.begin(),
                places.system_config_dirs.end());
  config.insert(config.end(), places.data_dirs.begin(), places.data_dirs.end());
  return table;
}

fs::path running_program() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program;
}

SearchPlaces search_places_here() {
  return {user_config_dir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
          system_config_dirs(std::getenv("XDG_CONFIG_DIRS")),
          installed_data_dirs(running_program())};
}

}  // namespace ccd
