// What a host needs to know of the program it runs: its name, its version
// line and its entry. What the program decides from its words it tells the
// host as it runs (loaded_picture.h).
#pragma once

#include <functional>
#include <string_view>

#include "pc/machine/platform.h"

namespace ccd {

struct HostInfo {
  std::string_view program;       // "ccdpic5"
  std::string_view version_line;  // printed by --version
};

// The program's entry: argv[0] is the program name, argv[1] the picture
// file name and so on, exactly as typed after the platform options.
using ProgramEntry = std::function<int(int argc, char** argv, Platform& pc)>;

}  // namespace ccd
