// What a host needs to know of the program it runs: its name, its version
// line and its entry.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine/platform.h"

namespace ccd {

struct HostInfo {
  std::string_view program;       // "ccdpic5"
  std::string_view version_line;  // printed by --version
  // The program's own rules, which the host's notes quote: the kind of
  // picture file a name gives ("im", "act" or "plain"), by its first 32
  // characters as the program judges it or, with whole, by all of it; and
  // whether the program's words ask for the 800 x 600 layout from a video
  // mode that special.cfg names. Null: the program has no such rule.
  std::string_view (*kind_of_name)(std::string_view name, bool whole) = nullptr;
  bool (*asks_800_layout)(const std::vector<std::string>& words) = nullptr;
};

// The program's entry: argv[0] is the program name, argv[1] the picture
// file name and so on, exactly as typed after the platform options.
using ProgramEntry = std::function<int(int argc, char** argv, Platform& pc)>;

}  // namespace ccd
