// What a host needs to know of the program it runs: its name, its version
// line and its entry. What the program decides from its words it tells the
// host as it runs (loaded_picture.h).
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
};

// The program's entry: argv[0] is the program name, argv[1] the picture
// file name and so on, exactly as typed after the platform options.
using ProgramEntry = std::function<int(int argc, char** argv, Platform& pc)>;

// Runs the program on pc with program_args after its name, and returns its
// exit status: a process exit inside it ends the run as a return would.
int call_program(const ProgramEntry& entry, std::string_view program,
                 const std::vector<std::string>& program_args, Platform& pc);

}  // namespace ccd
