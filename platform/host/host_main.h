// The host entry shared by both programs: reads the platform options that
// stand before the program's own command line, builds the emulated PC for
// the chosen display, runs the program on it and returns its exit status.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace ccd {

struct HostInfo {
  std::string_view program;       // "ccdpic5"
  std::string_view version_line;  // printed by --version
};

// The program's entry: argv[0] is the program name, argv[1] the picture
// file name and so on, exactly as typed after the platform options.
using ProgramEntry = std::function<int(int argc, char** argv, Platform& pc)>;

int host_main(int argc, char** argv, const HostInfo& info,
              const ProgramEntry& entry);

}  // namespace ccd
