// The entries of the two programs on an emulated PC, as every host calls
// them: argv[0] the program name, argv[1] the picture file name, then the
// option words.
#pragma once

#include "pc/machine/platform.h"

namespace ccd {

int run_ccdpic5(int argc, char** argv, Platform& pc);
int run_ccdpic4(int argc, char** argv, Platform& pc);

}  // namespace ccd
