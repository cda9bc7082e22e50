// Whether a terminal display has a terminal to run on: its keys and its
// screen must both be one.
#pragma once

#include <cstdio>
#include <string>

namespace ccd {

// Which of the keys (in_fd, standard input) and the screen (out, standard
// output) is no terminal, in words: "standard input is not a terminal";
// empty when both are.
std::string not_a_terminal(int in_fd, std::FILE* out);

}  // namespace ccd
