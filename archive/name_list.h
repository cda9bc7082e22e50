// The lists of --files-from: one name after another, as `find -print0`
// or `find -print` writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/outcome.h"

namespace ccd::archive {

// The names of a list: separated by NUL when the list holds a NUL byte
// (a name may then hold a line end), else by LF, a CR before it part of
// the line end; empty names are left out.
std::vector<std::string> names_in_list(std::string_view text);

// The list in the file path, "-" for standard input, read whole.
Outcome<std::vector<std::string>> read_name_list(const std::string& path);

}  // namespace ccd::archive
