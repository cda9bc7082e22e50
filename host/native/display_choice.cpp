/*
 * Turns the parsed display options into one opened screen for the run. open_display takes the
 * cases in a fixed order: headless at once, then a terminal that was asked for, then the window,
 * then the terminal as a fallback, then headless again. An opener returns either a screen or a
 * Failure, also in a build without that display, so the fallback chain needs no build flags of its
 * own. Reasons travel back as plain text: put behind the option's name when the display was asked
 * for, or stored in the caller's UnshownReasons when the run falls back to headless.
 */
#include "host/native/display_choice.h"

#include "host/common/terminal_streams.h"
#include "host/displays/headless/headless_display.h"
#include "host/native/plain_terminal.h"
#include "support/escaped_message.h"

#ifdef CCD_HAVE_TERMINAL
#include "host/native/terminal_session.h"
#endif

#ifdef CCD_HAVE_WINDOW
#include "host/native/window_loader.h"
#include "picture_files/screenshot.h"
#endif

namespace ccd {

namespace {

using OpenedDisplay = Outcome<std::unique_ptr<RunScreen>>;

constexpr std::string_view kAskedWindow = "option '--display=window': ";
constexpr std::string_view kAskedTerminal = "option '--display=terminal': ";

// Failures come back without the option's name, because open_display uses the same text in two
// ways: after kAskedWindow, or as the window reason in unshown.
OpenedDisplay open_window(const std::string& title, const WindowStart& start,
                          StandardStream& messages) {
#ifdef CCD_HAVE_WINDOW
  Outcome<std::unique_ptr<HostDisplay>> window =
      open_window_display({.title = title,
                           .save_screenshot = save_screenshot,
                           .tell =
                               [&messages](const std::string& line) {
                                 // messages is captured by reference, so the stream has to outlive
                                 // the display that may still call this.
                                 write_escaped_line(messages, line);
                               },
                           .start = start});
  if (!window) return window.failure();
  return own_display_screen(window.take());
#else
  (void)title;
  (void)start;
  (void)messages;
  return Failure{"this build has no window display"};
#endif
}

// Why the terminal display cannot be opened before trying: no terminal,
// or one for plain text; with what would give one.
std::optional<UnshownReasons> terminal_refusal(const HostStreams& streams) {
  // An empty string means there is no objection. This test comes first, so a redirected run hears
  // that it has no terminal and not that its terminal is plain.
  if (std::string why = not_a_terminal(streams.in_fd, streams.out);
      !why.empty())
    return UnshownReasons{
        .window = {},
        .terminal = std::move(why),
        .remedy = "run it in a terminal or where a window can open"};
  if (auto plain = plain_terminal(streams.environment))
    return UnshownReasons{
        .window = {},
        .terminal = "the terminal takes plain text only: " + plain->reason,
        .remedy = std::move(plain->remedy)};
  return std::nullopt;
}

OpenedDisplay open_terminal(const HostOptions& options,
                            const HostStreams& streams) {
#ifdef CCD_HAVE_TERMINAL
  Outcome<std::unique_ptr<TerminalDisplay>> terminal =
      open_terminal_display({.form = options.terminal_form,
                             .symbols = options.symbols,
                             .in_fd = streams.in_fd,
                             .out = streams.out,
                             .err = streams.err,
                             .environment = streams.environment});
  if (!terminal) return terminal.failure();
  return terminal_session(terminal.take());
#else
  (void)options;
  (void)streams;
  return Failure{"this build has no terminal display"};
#endif
}

// The terminal display asked for; refused with the reason and the remedy
// where the terminal takes plain text only.
OpenedDisplay open_asked_terminal(const HostOptions& options,
                                  const HostStreams& streams) {
  // The plain-text refusal applies only when keys and output really are a terminal. Otherwise
  // open_terminal runs and its own reason is the one reported.
  const auto plain = plain_terminal(streams.environment);
  if (plain && not_a_terminal(streams.in_fd, streams.out).empty())
    return Failure{std::string(kAskedTerminal) +
                   "the terminal takes plain text only (" + plain->reason +
                   "); " + plain->remedy};
  OpenedDisplay terminal = open_terminal(options, streams);
  if (!terminal)
    return Failure{std::string(kAskedTerminal) + terminal.reason()};
  return terminal;
}

std::unique_ptr<RunScreen> headless() {
  return own_display_screen(std::make_unique<HeadlessDisplay>());
}

}  // namespace

OpenedDisplay open_display(const HostOptions& options, const std::string& title,
                           const HostStreams& streams, StandardStream& messages,
                           UnshownReasons& unshown) {
  const DisplayChoice choice = options.display;
  if (choice == DisplayChoice::headless) return headless();
  // A form alone counts as asking: --terminal=sixel without --display lands here and fails if the
  // terminal cannot open, with no fallback. With --display=window the form does not divert the
  // run.
  if (choice == DisplayChoice::terminal ||
      (choice == DisplayChoice::automatic &&
       options.terminal_form != TerminalForm::automatic))
    return open_asked_terminal(options, streams);
  OpenedDisplay window = open_window(title, options.window, messages);
  if (window) return window;
  if (choice == DisplayChoice::window)
    return Failure{std::string(kAskedWindow) + window.reason()};
  // Left to the default without a window: the terminal, where it can show
  // the screen; otherwise headless, with the reasons for the note after
  // the run.
  if (auto refusal = terminal_refusal(streams)) {
    // This replaces the whole struct, including an empty window reason, so unshown.window has to
    // be set after it, as is done below.
    unshown = std::move(*refusal);
  } else {
    OpenedDisplay terminal = open_terminal(options, streams);
    if (terminal) return terminal;
    unshown.terminal = terminal.reason();
  }
  unshown.window = window.reason();
  return headless();
}

// Only the first word enters the title: program "p" with the words "a.im" and "800" gives "p -
// a.im".
std::string window_title(std::string_view program,
                         const std::vector<std::string>& program_args) {
  std::string title(program);
  // The name as typed, its control bytes escaped as in every message.
  if (!program_args.empty())
    title += " - " + escape_control_bytes(program_args.front());
  return title;
}

}  // namespace ccd
