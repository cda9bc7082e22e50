// The host entry shared by both programs: reads the platform options that
// stand before the program's own command line, builds the emulated PC for
// the chosen display, runs the program on it and returns its exit status.
#pragma once

#include "host/common/program_entry.h"

namespace ccd {

int host_main(int argc, char** argv, const HostInfo& info,
              const ProgramEntry& entry);

}  // namespace ccd
