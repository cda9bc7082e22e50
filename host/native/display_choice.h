// Opens the display a run asked for; a terminal form given alone asks for
// the terminal. Left to the default: the window when one can be shown,
// otherwise the terminal when keys and output are both a terminal,
// otherwise headless.
#pragma once

#include <memory>
#include <string>

#include "host/native/host_options.h"
#include "host/native/run_host.h"
#include "host/native/run_screen.h"
#include "support/outcome.h"
#include "support/standard_stream.h"

namespace ccd {

// Why a run left to the default shows nothing, for the note after it: why
// no window opened, why the terminal display was not taken, and what would
// show the screen (empty where nothing but snapshots would).
struct UnshownReasons {
  std::string window;
  std::string terminal;
  std::string remedy;
};

// The run's screen on the display opened: the terminal display in a
// terminal session, any other beside the text screen. Fails when the
// window or the terminal was asked for and cannot be opened, naming the
// option. The window's messages go to messages. A run left to the default
// that falls back to headless fills unshown.
Outcome<std::unique_ptr<RunScreen>> open_display(const HostOptions& options,
                                                 const std::string& title,
                                                 const HostStreams& streams,
                                                 StandardStream& messages,
                                                 UnshownReasons& unshown);

// The window's title: "<program> - <picture file name as typed>" (control
// bytes escaped), or the program name alone when no file name was given.
std::string window_title(std::string_view program,
                         const std::vector<std::string>& program_args);

}  // namespace ccd
