// Descriptors 0, 1 and 2 held for the whole process. One that was closed
// at start (a shell's ">&-") would be the number the next open() gets, and
// what the program writes to standard output would go into that file, a
// picture being written, say. Each closed one gets a stand-in that takes
// no byte through it: standard output and standard error a read-only
// /dev/full, so that a write fails as it would on the closed stream and
// the run reports it (reopened through /dev/stdout it is a full device,
// which takes nothing either); standard input a write-only /dev/null.
#pragma once

#include "support/outcome.h"

namespace ccd {

// Fails, naming the stream, when a closed one can get no stand-in.
Done hold_standard_descriptors();

}  // namespace ccd
