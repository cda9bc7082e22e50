// One run of a program in a web page: the emulated PC built with the
// page's files, display and keys, the program called and its exit status
// returned. The page shows the text screen while the program writes to it
// and at the end, and the graphics screen each time the program waits for
// a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/common/program_entry.h"
#include "host/web/web_files.h"

namespace ccd {

// program_args: the picture file name and the option words. keys: a
// --keys list, typed before the page's own keys. Returns the program's
// exit status, or 2 for an unknown key name.
int run_web(const HostInfo& info, const ProgramEntry& entry, WebFiles& files,
            const std::vector<std::string>& program_args,
            std::string_view keys);

}  // namespace ccd
