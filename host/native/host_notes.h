// The one-line notes the host adds on standard error to help a user along.
// The programs' own texts on the text screen stay as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/native/searching_files.h"

namespace ccd {

// Only the first 32 characters of the picture file name tell its kind;
// nullopt for a shorter name.
std::optional<std::string> long_name_note(std::string_view program,
                                          std::string_view picture_name);

// The run found no display and wrote no snapshots: it showed nothing.
std::string headless_note(std::string_view program);

// A file the program needs is in none of its places.
std::string missing_file_note(std::string_view program,
                              const FilePlaces& places);

}  // namespace ccd
