/*
 * Gathers the command line's words, the standard streams and the environment for run_host, and
 * flushes both output streams before handing back its status.
 */
#include "host/native/host_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/native/plain_terminal.h"
#include "host/native/run_host.h"

namespace ccd {

int host_main(int argc, char** argv, const HostInfo& info,
              const ProgramEntry& entry) {
  // With an argc of 0 there is no program name to skip, and the range stays empty.
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bool live_terminal =
      isatty(fileno(stdout)) == 1 && !plain_terminal_reason(environ);
  const HostStreams streams{stdout, stderr, live_terminal, STDIN_FILENO,
                            environ};
  const int status = run_host(words, info, entry, streams);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

}  // namespace ccd
