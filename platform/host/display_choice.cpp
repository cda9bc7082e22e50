/*
 * Picks the display for a run and builds its title. A headless choice is served at once; otherwise
 * open_window is tried, and its failure is either reported or answered with a headless display,
 * depending on whether the window was asked for by name.
 */
#include "platform/host/display_choice.h"

#include "platform/host/headless_display.h"
#include "platform/host/host_message.h"

#ifdef CCD_HAVE_WINDOW
#include "platform/host/png_file.h"
#include "platform/host/window_loader.h"
#endif

namespace ccd {

namespace {

// Returns null with error set when no window opens; a build without CCD_HAVE_WINDOW takes that
// path each time.
std::unique_ptr<HostDisplay> open_window(const std::string& title,
                                         const WindowStart& start,
                                         std::string& error) {
#ifdef CCD_HAVE_WINDOW
  std::unique_ptr<HostDisplay> window = open_window_display(
      {.title = title, .save_png = write_screen_png, .start = start}, error);
  if (!window) error = "option '--display=window': " + error;
  return window;
#else
  (void)title;
  (void)start;
  error = "option '--display=window': this build has no window display";
  return nullptr;
#endif
}

}  // namespace

std::unique_ptr<HostDisplay> open_display(DisplayChoice choice,
                                          const std::string& title,
                                          std::string& error,
                                          const WindowStart& start) {
  if (choice == DisplayChoice::headless)
    return std::make_unique<HeadlessDisplay>();
  std::string window_error;
  std::unique_ptr<HostDisplay> window = open_window(title, start, window_error);
  if (window) return window;
  // Only an explicit window request passes the error on. With the default choice the caller's
  // error stays untouched and the run goes on headless.
  if (choice == DisplayChoice::window) {
    error = window_error;
    return nullptr;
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
