#include "host/native/display_choice.h"

#include "host/common/host_message.h"
#include "host/displays/headless/headless_display.h"

#ifdef CCD_HAVE_TERMINAL
#include "host/displays/terminal/terminal_display.h"
#endif

#ifdef CCD_HAVE_WINDOW
#include "host/native/window_loader.h"
#include "host/picture_files/screenshot.h"
#endif

namespace ccd {

namespace {

std::unique_ptr<HostDisplay> open_window(const std::string& title,
                                         const WindowStart& start,
                                         std::FILE* err, std::string& error) {
#ifdef CCD_HAVE_WINDOW
  std::unique_ptr<HostDisplay> window = open_window_display(
      {.title = title,
       .save_screenshot = save_screenshot,
       .tell =
           [err](const std::string& line) { write_host_message(err, line); },
       .start = start},
      error);
  if (!window) error = "option '--display=window': " + error;
  return window;
#else
  (void)title;
  (void)start;
  (void)err;
  error = "option '--display=window': this build has no window display";
  return nullptr;
#endif
}

std::unique_ptr<HostDisplay> open_terminal(const HostOptions& options,
                                           const HostStreams& streams,
                                           std::string& error) {
#ifdef CCD_HAVE_TERMINAL
  std::unique_ptr<HostDisplay> terminal =
      open_terminal_display({.form = options.terminal_form,
                             .in_fd = streams.in_fd,
                             .out = streams.out,
                             .err = streams.err,
                             .environment = streams.environment},
                            error);
  if (!terminal) error = "option '--display=terminal': " + error;
  return terminal;
#else
  (void)options;
  (void)streams;
  error = "option '--display=terminal': this build has no terminal display";
  return nullptr;
#endif
}

bool terminal_reachable(const HostStreams& streams) {
#ifdef CCD_HAVE_TERMINAL
  return terminal_display_reachable(streams.in_fd, streams.out);
#else
  (void)streams;
  return false;
#endif
}

}  // namespace

std::unique_ptr<HostDisplay> open_display(const HostOptions& options,
                                          const std::string& title,
                                          const HostStreams& streams,
                                          std::string& error) {
  const DisplayChoice choice = options.display;
  if (choice == DisplayChoice::headless)
    return std::make_unique<HeadlessDisplay>();
  if (choice == DisplayChoice::terminal ||
      (choice == DisplayChoice::automatic &&
       options.terminal_form != TerminalForm::automatic))
    return open_terminal(options, streams, error);
  std::string window_error;
  std::unique_ptr<HostDisplay> window =
      open_window(title, options.window, streams.err, window_error);
  if (window) return window;
  if (choice == DisplayChoice::window) {
    error = window_error;
    return nullptr;
  }
  std::string terminal_error;
  if (terminal_reachable(streams)) {
    if (auto terminal = open_terminal(options, streams, terminal_error))
      return terminal;
  }
  return std::make_unique<HeadlessDisplay>();
}

std::string window_title(std::string_view program,
                         const std::vector<std::string>& program_args) {
  std::string title(program);
  // The name as typed, its control bytes escaped as in every message.
  if (!program_args.empty())
    title += " - " + escape_control_bytes(program_args.front());
  return title;
}

}  // namespace ccd
