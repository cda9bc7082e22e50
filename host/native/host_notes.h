// The one-line notes the host adds on standard error to help a user along.
// The programs' own texts on the text screen stay as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/native/searching_files.h"
#include "pc/video/video_adapter.h"

namespace ccd {

// Words after the picture file name that name platform options.
std::string late_options_note(std::string_view program,
                              const std::vector<std::string>& words);

// The program was given no picture file name: where to read on.
std::string no_file_note(std::string_view program);

// The 800 layout was asked for, but special.cfg named a smaller mode.
std::string small_mode_note(std::string_view program, const ModeInfo& mode);

// The run found no display and wrote no snapshots: it showed nothing, as
// no window opened and the terminal display was not taken, for the
// reasons given; remedy, where there is one, shows the screen.
std::string headless_note(std::string_view program, std::string_view no_window,
                          std::string_view no_terminal,
                          std::string_view remedy);

// A note of the display's, after the run.
std::string display_note(std::string_view program, std::string_view note);

// A file the program needs is in none of its places.
std::string missing_file_note(std::string_view program,
                              const FilePlaces& places);

}  // namespace ccd
