// Opens the display a run asked for: the window when one can be shown and
// was asked for or left to the default, the headless display otherwise.
#pragma once

#include <memory>
#include <string>

#include "platform/host/host_display.h"
#include "platform/host/host_options.h"

namespace ccd {

// Null when the window was asked for and cannot be opened; error then
// tells why.
std::unique_ptr<HostDisplay> open_display(DisplayChoice choice,
                                          const std::string& title,
                                          std::string& error,
                                          const WindowStart& start = {});

// The window's title: "<program> - <picture file name as typed>" (control
// bytes escaped), or the program name alone when no file name was given.
std::string window_title(std::string_view program,
                         const std::vector<std::string>& program_args);

}  // namespace ccd
