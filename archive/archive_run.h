// The archive tool from its command line to its exit status: 0 when every
// file was done, 1 when one or more failed (each is reported and the
// others go on) or output to standard output or standard error was lost,
// 2 for a command line it cannot take.
#pragma once

#include <string>
#include <vector>

namespace ccd::archive {

// words: the command line after the program's name.
int run_archive(const std::vector<std::string>& words);

}  // namespace ccd::archive
