#include "host/picture_files/removal_on_signal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ccd {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// What the handler needs to remove the file: a handler can reach nothing
// but process-wide storage, so this one record is kept at namespace scope.
// Only RemovalOnSignal writes it outside the handler, with the signals
// held.
struct PendingRemoval {
  volatile sig_atomic_t armed = 0;
  int dir_fd = -1;
  char name[NAME_MAX + 1] = {};
  struct sigaction previous[kSignalCount] {};
  bool caught[kSignalCount] = {};
};

PendingRemoval& pending_removal() {
  static PendingRemoval pending;
  return pending;
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

// Signal-safe: unlinkat, sigaction and raise only. The earlier disposition
// is put back and the signal raised again, so that it ends the process
// once this handler returns and the exit status tells the signal; an
// earlier handler (the terminal's guard) runs in turn.
void on_ending_signal(int signal_number) {
  const int saved_errno = errno;
  PendingRemoval& pending = pending_removal();
  if (pending.armed) {
    pending.armed = 0;
    ::unlinkat(pending.dir_fd, pending.name, 0);
  }
  for (int i = 0; i < kSignalCount; ++i) {
    if (kEndingSignals[i] != signal_number) continue;
    ::sigaction(signal_number, &pending.previous[i], nullptr);
    pending.caught[i] = false;
  }
  ::raise(signal_number);
  errno = saved_errno;
}

void catch_signals(PendingRemoval& pending) {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction& previous = pending.previous[i];
    ::sigaction(kEndingSignals[i], nullptr, &previous);
    // An ignored signal ends nothing, so it needs no removal either.
    const bool ignored =
        !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN;
    pending.caught[i] =
        !ignored && ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void release_signals(PendingRemoval& pending) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (pending.caught[i])
      ::sigaction(kEndingSignals[i], &pending.previous[i], nullptr);
    pending.caught[i] = false;
  }
}

}  // namespace

HeldSignals::HeldSignals() {
  const sigset_t set = ending_signals();
  ::sigprocmask(SIG_BLOCK, &set, &earlier_);
}

HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &earlier_, nullptr); }

RemovalOnSignal::RemovalOnSignal(int dir_fd, const char* name) {
  PendingRemoval& pending = pending_removal();
  const size_t length = std::strlen(name);
  if (pending.armed || length >= sizeof pending.name) return;
  std::memcpy(pending.name, name, length + 1);
  pending.dir_fd = dir_fd;
  catch_signals(pending);
  pending.armed = 1;
  armed_ = true;
}

RemovalOnSignal::~RemovalOnSignal() {
  if (!armed_) return;
  PendingRemoval& pending = pending_removal();
  pending.armed = 0;
  release_signals(pending);
}

}  // namespace ccd
