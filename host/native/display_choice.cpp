#include "host/native/display_choice.h"

#include "host/common/host_message.h"
#include "host/displays/headless/headless_display.h"
#include "host/native/plain_terminal.h"

#ifdef CCD_HAVE_TERMINAL
#include "host/displays/terminal/terminal_display.h"
#endif

#ifdef CCD_HAVE_WINDOW
#include "host/native/window_loader.h"
#include "host/picture_files/screenshot.h"
#endif

namespace ccd {

namespace {

using OpenedDisplay = Outcome<std::unique_ptr<HostDisplay>>;

OpenedDisplay open_window(const std::string& title, const WindowStart& start,
                          StandardStream& messages) {
#ifdef CCD_HAVE_WINDOW
  OpenedDisplay window =
      open_window_display({.title = title,
                           .save_screenshot = save_screenshot,
                           .tell =
                               [&messages](const std::string& line) {
                                 write_host_message(messages, line);
                               },
                           .start = start});
  if (!window) return Failure{"option '--display=window': " + window.reason()};
  return window;
#else
  (void)title;
  (void)start;
  (void)messages;
  return Failure{"option '--display=window': this build has no window display"};
#endif
}

OpenedDisplay open_terminal(const HostOptions& options,
                            const HostStreams& streams) {
#ifdef CCD_HAVE_TERMINAL
  const auto plain = plain_terminal_reason(streams.environment);
  if (plain && terminal_display_reachable(streams.in_fd, streams.out))
    return Failure{
        "option '--display=terminal': the terminal takes plain "
        "text only (" +
        *plain + ")"};
  OpenedDisplay terminal =
      open_terminal_display({.form = options.terminal_form,
                             .symbols = options.symbols,
                             .in_fd = streams.in_fd,
                             .out = streams.out,
                             .err = streams.err,
                             .environment = streams.environment});
  if (!terminal)
    return Failure{"option '--display=terminal': " + terminal.reason()};
  return terminal;
#else
  (void)options;
  (void)streams;
  return Failure{
      "option '--display=terminal': this build has no terminal display"};
#endif
}

bool terminal_reachable(const HostStreams& streams) {
#ifdef CCD_HAVE_TERMINAL
  return terminal_display_reachable(streams.in_fd, streams.out) &&
         !plain_terminal_reason(streams.environment);
#else
  (void)streams;
  return false;
#endif
}

std::unique_ptr<HostDisplay> headless() {
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace

OpenedDisplay open_display(const HostOptions& options, const std::string& title,
                           const HostStreams& streams,
                           StandardStream& messages) {
  const DisplayChoice choice = options.display;
  if (choice == DisplayChoice::headless) return headless();
  if (choice == DisplayChoice::terminal ||
      (choice == DisplayChoice::automatic &&
       options.terminal_form != TerminalForm::automatic))
    return open_terminal(options, streams);
  OpenedDisplay window = open_window(title, options.window, messages);
  if (window || choice == DisplayChoice::window) return window;
  if (terminal_reachable(streams))
    if (OpenedDisplay terminal = open_terminal(options, streams))
      return terminal;
  return headless();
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
