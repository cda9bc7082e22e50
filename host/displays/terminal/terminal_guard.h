// Holds the terminal of a run in the state the run needs (keys read one by
// one without echo, the whole run drawn on the alternate screen, the cursor
// hidden while a picture shows) and makes sure it is given back: cooked
// mode, cursor, colours and the user's main screen restored, with the text
// screen the run left printed into its normal flow, on every way out. That
// is the end of the guard's life, and also SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP) and exit(); SIGKILL cannot be caught (`reset` gives the
// terminal back). Ctrl+Z gives the terminal back while the process is
// stopped and takes it again when it continues.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/outcome.h"

namespace ccd {

class TerminalGuard {
 public:
  // Takes the terminal of in_fd (keys) and out_fd (what is shown). Only
  // one guard exists at a time; fails when in_fd is not a terminal or a
  // guard is alive already.
  static Outcome<std::unique_ptr<TerminalGuard>> take(int in_fd, int out_fd);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // The cursor hidden while a picture shows, or shown again for the text
  // screen. Whoever writes to out_fd through a stdio stream flushes it
  // first.
  void show_picture_screen(bool on);
  bool on_picture_screen() const;

  // The text screen as plain text, printed below the user's last line when
  // the terminal is given back (its trailing blank lines left out).
  void set_parting_text(std::string_view text);

  // Readable when the terminal changed size or the process continued
  // after a stop: the picture must be drawn again. drain_wakeups() reads
  // it empty and tells whether anything had come.
  int wakeup_fd() const;
  bool drain_wakeups();
  // True once after the process continued from a stop: others (the shell)
  // may have written to the terminal meanwhile.
  bool take_continued();

  // Gives the terminal back now; the guard then holds nothing.
  void give_back();

 private:
  TerminalGuard() = default;
};

}  // namespace ccd
