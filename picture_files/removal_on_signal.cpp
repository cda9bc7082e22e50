#include "picture_files/removal_on_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace ccd {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// Two for each thread that may write at once: the archive tool runs at
// most 1024, each with one hidden name armed at a time, and a second while
// it claims a name where the file system has no hard links.
constexpr int kSlotCount = 2048;
// How long a handler waits for the names being made in other threads: a
// name is made in one system call, but its thread may wait for a core.
constexpr long kLongestWaitNs = 1'000'000'000;

enum SlotState : int { kFree, kFilling, kArmed, kTaken };

struct Slot {
  std::atomic<int> state{kFree};
  int dir_fd = -1;
  char name[kLongestArmedName + 1] = {};
};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// What the handlers need. A handler can reach nothing but process-wide
// storage, so this one record is kept for the process: slots claimed and
// given back with atomic operations only, the count of names being made,
// whether an ending signal has come, and the disposition each signal had
// before. Only install_handlers writes that, under its lock, into the one
// of two records that is not current, and then makes it current, so that
// a handler always finds a whole one.
struct SignalOwner {
  Slot slots[kSlotCount];
  std::atomic<int> making{0};
  std::atomic<bool> ending{false};
  std::atomic<bool> passed_on[kSignalCount] = {};
  struct sigaction previous[2][kSignalCount]{};
  std::atomic<int> previous_current[kSignalCount] = {};
  std::mutex installing;
};

SignalOwner& signal_owner() {
  static SignalOwner owner;
  return owner;
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kEndingSignals) sigaddset(&set, signal_number);
  return set;
}

long nanoseconds_since(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1'000'000'000L +
         (now.tv_nsec - start.tv_nsec);
}

// Signal-safe, as everything the handler calls: atomics, clock_gettime,
// sched_yield, unlinkat, sigaction and raise.
void wait_for_names_being_made(const SignalOwner& owner) {
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  while (owner.making.load() != 0 && nanoseconds_since(start) < kLongestWaitNs)
    ::sched_yield();
}

void remove_armed_names(SignalOwner& owner) {
  for (Slot& slot : owner.slots) {
    int armed = kArmed;
    if (slot.state.compare_exchange_strong(armed, kTaken))
      ::unlinkat(slot.dir_fd, slot.name, 0);
  }
}

int signal_index(int signal_number) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kEndingSignals[i] == signal_number) return i;
  return -1;
}

// The earlier disposition back, and the signal raised again: it ends the
// process once this handler returns, with a status that tells the signal,
// or runs an earlier handler (the terminal's guard). Only once for each
// signal: should that handler pass it back here, the default ends it.
void pass_on(SignalOwner& owner, int signal_number) {
  const int index = signal_index(signal_number);
  if (index < 0) return;
  struct sigaction next =
      owner.previous[owner.previous_current[index].load()][index];
  if (owner.passed_on[index].exchange(true)) {
    next = {};
    next.sa_handler = SIG_DFL;
  }
  ::sigaction(signal_number, &next, nullptr);
  ::raise(signal_number);
}

void on_ending_signal(int signal_number, siginfo_t*, void*) {
  const int saved_errno = errno;
  SignalOwner& owner = signal_owner();
  owner.ending.store(true);
  wait_for_names_being_made(owner);
  remove_armed_names(owner);
  pass_on(owner, signal_number);
  errno = saved_errno;
}

bool is_this_handler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) &&
         action.sa_sigaction == on_ending_signal;
}

bool is_plain(const struct sigaction& action, void (*disposition)(int)) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == disposition;
}

// Where this handler is not in place: at the first name, and again
// wherever another disposition has taken its place since (a guard that
// gave the terminal back put the default back; a handler of the program's
// own). That one is then passed on to. A signal found ignored stays
// ignored.
void install_handlers(SignalOwner& owner) {
  const std::lock_guard<std::mutex> lock(owner.installing);
  struct sigaction action {};
  action.sa_sigaction = on_ending_signal;
  action.sa_mask = ending_signals();
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    if (is_this_handler(current) || is_plain(current, SIG_IGN)) continue;
    const int spare = 1 - owner.previous_current[i].load();
    owner.previous[spare][i] = current;
    owner.previous_current[i].store(spare);
    ::sigaction(kEndingSignals[i], &action, nullptr);
  }
}

}  // namespace

HeldSignals::HeldSignals() {
  const sigset_t set = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, &earlier_);
}

HeldSignals::~HeldSignals() {
  ::pthread_sigmask(SIG_SETMASK, &earlier_, nullptr);
}

MakingName::MakingName() {
  SignalOwner& owner = signal_owner();
  owner.making.fetch_add(1);
  refused_ = owner.ending.load();
  if (refused_) owner.making.fetch_sub(1);
}

MakingName::~MakingName() {
  if (!refused_) signal_owner().making.fetch_sub(1);
}

Outcome<RemovalOnSignal> RemovalOnSignal::arm(int dir_fd,
                                              std::string_view name) {
  if (name.size() > kLongestArmedName) return Failure{"the name is too long"};
  SignalOwner& owner = signal_owner();
  install_handlers(owner);
  for (int i = 0; i < kSlotCount; ++i) {
    Slot& slot = owner.slots[i];
    int free = kFree;
    if (!slot.state.compare_exchange_strong(free, kFilling)) continue;
    slot.dir_fd = dir_fd;
    std::memcpy(slot.name, name.data(), name.size());
    slot.name[name.size()] = '\0';
    slot.state.store(kArmed);
    return RemovalOnSignal(i);
  }
  return Failure{"too many files are being written at once"};
}

void RemovalOnSignal::disarm() {
  if (slot_ < 0) return;
  // A slot that a handler has taken stays taken: the process is ending.
  int armed = kArmed;
  signal_owner().slots[slot_].state.compare_exchange_strong(armed, kFree);
  slot_ = -1;
}

RemovalOnSignal::RemovalOnSignal(RemovalOnSignal&& other) noexcept
    : slot_(other.slot_) {
  other.slot_ = -1;
}

RemovalOnSignal& RemovalOnSignal::operator=(RemovalOnSignal&& other) noexcept {
  if (this != &other) {
    disarm();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

}  // namespace ccd
