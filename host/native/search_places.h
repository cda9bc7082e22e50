// The places besides the current directory where the host looks for the
// files the programs name without a directory: the user's and the system's
// configuration directories, then the installed data directory, for
// special.cfg; the installed data directory for the graphics driver file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ccd {

struct SearchPlaces {
  // $XDG_CONFIG_HOME/ccdpic, or ~/.config/ccdpic; empty without either.
  std::filesystem::path config_dir;
  // Each of $XDG_CONFIG_DIRS with ccdpic, or /etc/xdg/ccdpic.
  std::vector<std::filesystem::path> system_config_dirs;
  // share/ccdpic next to the installed program, then the one the build was
  // configured to install into.
  std::vector<std::filesystem::path> data_dirs;
};

// Where the host looks for one file the program names without a directory
// and expects in the current directory.
struct FilePlaces {
  std::string name;  // as the program names it: "special.cfg"
  // Where the program itself looks before the current directory, as a
  // user would write it; only for the notes.
  std::vector<std::string> looked_first;
  // Where the host looks after the current directory, in order.
  std::vector<std::filesystem::path> dirs;
};

// special.cfg in the user's configuration directory, the system's ones and
// the data directories; SVGA256.BGI, which the graphics interface looks
// for in SVGA256/ first, in the data directories.
std::vector<FilePlaces> program_file_places(const SearchPlaces& places);

// The user's configuration directory of the programs, by the XDG rules: an
// absolute XDG_CONFIG_HOME, otherwise HOME/.config. Either may be null.
std::filesystem::path user_config_dir(const char* xdg_config_home,
                                      const char* home);

// The system's configuration directories of the programs, by the XDG
// rules: the absolute entries of the colon-separated XDG_CONFIG_DIRS, or
// /etc/xdg when it names none; value may be null.
std::vector<std::filesystem::path> system_config_dirs(const char* value);

// The data directories for a program running from exe (its full path):
// the one relative to it first, then the configured one, without repeats.
std::vector<std::filesystem::path> installed_data_dirs(
    const std::filesystem::path& exe);

// The full path of this process's program; empty when it cannot be told.
std::filesystem::path running_program();

// The places of this process, from its environment and executable.
SearchPlaces search_places_here();

}  // namespace ccd
