// Runs a program entry in this process through the full host, headless,
// with its standard output and the host's messages captured: for tests
// that look at a whole run from the outside.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/native/host_main.h"
#include "picture_files/snapshot_series.h"

namespace ccd::test {

struct HostRunRequest {
  // Each member has an initializer, so that a designated initializer may
  // name only the members it needs.
  std::vector<std::string> program_args = {};  // picture file name, words
  std::string keys = {};                       // --keys list; empty: none
  std::filesystem::path snapshot_dir = {};     // empty: no snapshots
  std::vector<std::string> more_options = {};  // further platform options
};

struct HostRun {
  int status = 0;
  // Everything written to standard output. Output is not a terminal, so
  // this is the text screen as plain text, written once (see
  // console_output.h).
  std::string plain_console;
  std::string errors;  // everything the host wrote to standard error
  // The snapshot files of the run's directory, in the order written.
  std::vector<std::filesystem::path> snapshots;
};

// A headless run: --display=headless, the keys and snapshot directory of
// the request, then its further options and the program's words.
HostRun run_headless(const HostInfo& info, const ProgramEntry& entry,
                     const HostRunRequest& request);

// A run with the command line exactly as given (the words after the
// program name). snapshot_dir, if given, is where to list snapshots from.
HostRun run_in_process(const HostInfo& info, const ProgramEntry& entry,
                       const std::vector<std::string>& words,
                       const std::filesystem::path& snapshot_dir = {});

}  // namespace ccd::test
