// Keys typed in advance read from a file, for --keys-file.
#pragma once

#include <string>
#include <vector>

#include "host/common/host_display.h"
#include "support/outcome.h"

namespace ccd {

// The key names of a file ("-": standard input), separated by commas,
// blanks or line breaks, appended to keys. The file is read as a stream,
// so its length is not limited. A failure says why when it cannot be
// opened or read or holds an unknown name.
Done keys_from_file(const std::string& name, std::vector<PcKey>& keys);

}  // namespace ccd
