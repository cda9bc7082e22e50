/*
 * Secures the standard descriptors, gathers the process's streams and environment for run_host,
 * and turns its result into the exit status.
 */
#include "host/native/host_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/native/plain_terminal.h"
#include "host/native/run_host.h"
#include "support/escaped_message.h"
#include "support/standard_descriptors.h"

namespace ccd {

int host_main(int argc, char** argv, const HostInfo& info,
              const ProgramEntry& entry) {
  if (const Done held = hold_standard_descriptors(); !held) {
    write_escaped_line(stderr,
                       std::string(info.program) + ": " + held.reason());
    return 1;
  }
  // With argc 0 there is no program name to skip, and the range stays empty.
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bool live_terminal =
      isatty(fileno(stdout)) == 1 && !plain_terminal(environ);
  const HostStreams streams{stdout, stderr, live_terminal, STDIN_FILENO,
                            environ};
  const int status = run_host(words, info, entry, streams);
  // Whatever a display left in stdio's buffers is output too.
  const bool out_flushed = std::fflush(stdout) == 0;
  // Flushed in its own statement, so that a failed stdout does not skip stderr.
  const bool err_flushed = std::fflush(stderr) == 0;
  // A failed flush changes only a status of 0.
  return status == 0 && !(out_flushed && err_flushed) ? 1 : status;
}

}  // namespace ccd
