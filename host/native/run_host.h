// One run of a program on the emulated PC of a host: the options read, the
// display chosen, the console, video adapter, keyboard and files built and
// wired together, the program called and its exit status returned.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/native/host_main.h"

namespace ccd {

struct HostStreams {
  std::FILE* out;        // the program's standard output
  std::FILE* err;        // messages of the host
  bool out_is_terminal;  // draw the console live instead of as plain text
  int in_fd = -1;        // the keys of a terminal display; -1: none
  char** environment = nullptr;  // what a terminal display is told from
};

// words: the command line after the program name. Returns the exit status:
// the program's, 0 after --help or --version, 2 for an invalid option;
// output to either stream that is lost makes a 0 a 1.
int run_host(const std::vector<std::string>& words, const HostInfo& info,
             const ProgramEntry& entry, const HostStreams& streams);

}  // namespace ccd
