// ccdpic: the archive tool, for whole collections of picture files.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_run.h"
#include "archive/archive_version.h"
#include "support/escaped_message.h"
#include "support/standard_descriptors.h"

int main(int argc, char** argv) {
  if (const ccd::Done held = ccd::hold_standard_descriptors(); !held) {
    ccd::write_escaped_line(stderr, std::string(ccd::archive::kArchiveProgram) +
                                        ": " + held.reason());
    return 1;
  }
  // Every picture takes a few buffers of a third of a megabyte, freed when
  // it is done. Kept in the heap rather than mapped and unmapped for each
  // one, their pages are faulted in and zeroed by the kernel only once:
  // that takes three quarters of the system time off an export.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return ccd::archive::run_archive(
      std::vector<std::string>(argv + 1, argv + argc));
}
