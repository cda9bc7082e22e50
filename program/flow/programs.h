// The entries of the two programs on an emulated PC, as every host calls
// them: argv[0] the program name, argv[1] the picture file name, then the
// option words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/machine/platform.h"

namespace ccd {

int run_ccdpic5(int argc, char** argv, Platform& pc);
int run_ccdpic4(int argc, char** argv, Platform& pc);

// The programs' own rules that a host quotes in its notes, by the code the
// programs run: the kind of picture file a name gives ("im", "act" or
// "plain"), by its first 32 characters as the programs judge it or, with
// whole, by all of it; and whether the words after the program name (the
// file name first) ask for the 800 x 600 layout.
std::string_view kind_of_name(std::string_view name, bool whole);
bool asks_800_layout(const std::vector<std::string>& words);

}  // namespace ccd
