#include "host/displays/terminal/terminal_guard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace ccd {

namespace {

// CAN ends an escape sequence or a picture that a signal cut off in the
// middle, ST a string (sixel, kitty); both do nothing otherwise. Then the
// colours, the cursor and the main screen; the colours once more, as
// leaving the alternate screen restores those saved on entering it.
constexpr std::string_view kLeaveRunScreen =
    "\x18\x1b\\\x1b[0m\x1b[?25h\x1b[?1049l\x1b[0m";
constexpr std::string_view kEnterRunScreen = "\x1b[?1049h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

// SIGPIPE too: a message to a standard error whose reader has gone.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                  SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                  SIGABRT, SIGTRAP, SIGPIPE};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// What the signal handlers need to give the terminal back. A handler can
// reach nothing but process-wide storage, so this one record of the
// terminal's state is kept at namespace scope; only the guard writes it
// outside the handlers, and only one guard lives at a time.
struct HeldTerminal {
  volatile sig_atomic_t held = 0;
  volatile sig_atomic_t picture_screen = 0;  // the cursor is hidden
  // The text printed after the run, in two buffers: the owner fills the
  // one not in use and then makes it current, so that a handler always
  // finds a whole one.
  std::string parting[2];
  volatile sig_atomic_t parting_current = 0;
  volatile sig_atomic_t stopped = 0;
  volatile sig_atomic_t continued = 0;
  int in_fd = -1;
  int out_fd = -1;
  int wake_read = -1;
  int wake_write = -1;
  termios cooked{};
  termios raw{};
  struct sigaction previous[kSignalCount] {};
  struct sigaction previous_stop {};
  struct sigaction previous_continue {};
  struct sigaction previous_resize {};
  bool exit_hook_set = false;
};

HeldTerminal& held_terminal() {
  static HeldTerminal terminal;
  return terminal;
}

// Signal-safe: write(2) only, retried on interruption and short writes.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void wake_up() {
  const HeldTerminal& terminal = held_terminal();
  if (terminal.wake_write < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored =
      ::write(terminal.wake_write, &byte, 1);
}

// The terminal back in cooked mode on its main screen, with the parting
// text below the user's last line when the run ends. Signal-safe.
void restore_terminal(const HeldTerminal& terminal, bool run_ends) {
  write_all(terminal.out_fd, kLeaveRunScreen);
  if (run_ends)
    write_all(terminal.out_fd, terminal.parting[terminal.parting_current]);
  ::tcsetattr(terminal.in_fd, TCSAFLUSH, &terminal.cooked);
}

void retake_terminal(const HeldTerminal& terminal) {
  ::tcsetattr(terminal.in_fd, TCSAFLUSH, &terminal.raw);
  write_all(terminal.out_fd, kEnterRunScreen);
  if (terminal.picture_screen) write_all(terminal.out_fd, kHideCursor);
}

void give_back_now() {
  HeldTerminal& terminal = held_terminal();
  if (!terminal.held) return;
  terminal.held = 0;
  if (!terminal.stopped) restore_terminal(terminal, true);
}

int signal_index(int signal_number) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kEndingSignals[i] == signal_number) return i;
  }
  return -1;
}

// The terminal back, then the signal's earlier disposition (normally the
// default, which ends the process) for the same signal once this handler
// returns, so that the exit status tells the signal.
void on_ending_signal(int signal_number) {
  const int saved_errno = errno;
  give_back_now();
  const int index = signal_index(signal_number);
  if (index >= 0)
    ::sigaction(signal_number, &held_terminal().previous[index], nullptr);
  ::raise(signal_number);
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int),
             struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, previous);
}

// Ctrl+Z: the shell gets its terminal back while the process is stopped.
void on_stop(int) {
  const int saved_errno = errno;
  HeldTerminal& terminal = held_terminal();
  if (terminal.held && !terminal.stopped) {
    restore_terminal(terminal, false);
    terminal.stopped = 1;
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, nullptr);
  ::raise(SIGTSTP);  // stops the process once this handler returns
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  HeldTerminal& terminal = held_terminal();
  install(SIGTSTP, on_stop, nullptr);
  if (terminal.held && terminal.stopped) {
    terminal.stopped = 0;
    terminal.continued = 1;
    retake_terminal(terminal);
    wake_up();
  }
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  wake_up();
  errno = saved_errno;
}

void install_handlers(HeldTerminal& terminal) {
  // A signal the run was started with ignored (nohup, a pipeline that
  // ignores SIGPIPE) stays ignored: it ends nothing.
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &terminal.previous[i]);
    if (terminal.previous[i].sa_handler != SIG_IGN)
      install(kEndingSignals[i], on_ending_signal, &terminal.previous[i]);
  }
  install(SIGTSTP, on_stop, &terminal.previous_stop);
  install(SIGCONT, on_continue, &terminal.previous_continue);
  install(SIGWINCH, on_resize, &terminal.previous_resize);
}

void remove_handlers(const HeldTerminal& terminal) {
  for (int i = 0; i < kSignalCount; ++i)
    ::sigaction(kEndingSignals[i], &terminal.previous[i], nullptr);
  ::sigaction(SIGTSTP, &terminal.previous_stop, nullptr);
  ::sigaction(SIGCONT, &terminal.previous_continue, nullptr);
  ::sigaction(SIGWINCH, &terminal.previous_resize, nullptr);
}

// Keys one at a time, unechoed, with CR, Ctrl+S and Ctrl+V passed on as
// they are; Ctrl+C and Ctrl+Z keep their signals; output unchanged.
termios raw_from(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool open_wake_pipe(HeldTerminal& terminal) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  terminal.wake_read = ends[0];
  terminal.wake_write = ends[1];
  return true;
}

void close_wake_pipe(HeldTerminal& terminal) {
  for (int* fd : {&terminal.wake_read, &terminal.wake_write}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace

Outcome<std::unique_ptr<TerminalGuard>> TerminalGuard::take(int in_fd,
                                                            int out_fd) {
  HeldTerminal& terminal = held_terminal();
  if (terminal.held || terminal.wake_read >= 0)
    return Failure{"the terminal is in use already"};
  if (::tcgetattr(in_fd, &terminal.cooked) != 0 || !open_wake_pipe(terminal))
    return Failure{"cannot take the terminal: " + failure_of(errno).reason};
  terminal.in_fd = in_fd;
  terminal.out_fd = out_fd;
  terminal.raw = raw_from(terminal.cooked);
  terminal.picture_screen = 0;
  terminal.stopped = 0;
  install_handlers(terminal);
  if (!terminal.exit_hook_set) {
    terminal.exit_hook_set = true;
    std::atexit(give_back_now);
  }
  terminal.parting[0].clear();
  terminal.parting[1].clear();
  terminal.held = 1;
  ::tcsetattr(in_fd, TCSAFLUSH, &terminal.raw);
  write_all(out_fd, kEnterRunScreen);
  return std::unique_ptr<TerminalGuard>(new TerminalGuard());
}

TerminalGuard::~TerminalGuard() { give_back(); }

void TerminalGuard::show_picture_screen(bool on) {
  HeldTerminal& terminal = held_terminal();
  if (!terminal.held || (terminal.picture_screen != 0) == on) return;
  terminal.picture_screen = on ? 1 : 0;
  write_all(terminal.out_fd, on ? kHideCursor : kShowCursor);
}

void TerminalGuard::set_parting_text(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.remove_suffix(1);
  HeldTerminal& terminal = held_terminal();
  const int next = 1 - terminal.parting_current;
  terminal.parting[next].assign(text);
  if (!text.empty()) terminal.parting[next] += '\n';
  terminal.parting_current = next;
}

bool TerminalGuard::on_picture_screen() const {
  return held_terminal().picture_screen != 0;
}

int TerminalGuard::wakeup_fd() const { return held_terminal().wake_read; }

bool TerminalGuard::drain_wakeups() {
  char buffer[64];
  bool woken = false;
  while (::read(held_terminal().wake_read, buffer, sizeof buffer) > 0)
    woken = true;
  return woken;
}

bool TerminalGuard::take_continued() {
  HeldTerminal& terminal = held_terminal();
  if (!terminal.continued) return false;
  terminal.continued = 0;
  return true;
}

void TerminalGuard::give_back() {
  HeldTerminal& terminal = held_terminal();
  if (terminal.wake_read < 0) return;  // given back already
  // The terminal first: a signal that comes before the handlers are gone
  // finds nothing left to restore and takes its earlier course.
  give_back_now();
  remove_handlers(terminal);
  terminal.picture_screen = 0;
  close_wake_pipe(terminal);
}

}  // namespace ccd
