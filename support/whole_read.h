// Reading what is left of a descriptor whole: the one read loop for the
// small files taken in at once (lists of names, a sheet's catalogue).
#pragma once

#include <string>

#include "support/outcome.h"

namespace ccd {

// Everything from fd's offset to its end, tried again when a signal
// interrupts a read. The failure names the error (strerror).
Outcome<std::string> read_to_end(int fd);

}  // namespace ccd
