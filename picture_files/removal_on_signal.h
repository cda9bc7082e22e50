// Hidden names that an ending signal must not leave behind, for any number
// of threads at once. Each armed name takes a slot of one process-wide
// table; SIGINT, SIGTERM, SIGHUP and SIGQUIT first remove every armed name
// and then take the course they had before (which ends the process), once.
// A signal the process ignores stays ignored.
//
// The handlers are installed the first time a name is armed and stay;
// where another disposition took their place since (the terminal's guard
// that gave the terminal back, a handler of the program's own), they are
// put back on top of it at the next name and pass the signal on to it. A
// handler that passes the signal back to them in turn (the guard, put on
// top of them) ends it by the default: never a loop.
//
// A name is armed before it is made, inside a MakingName, and a handler
// waits for every MakingName of the other threads to close before it
// removes the names: so no name is made after the removal. Once an ending
// signal has come, no new name is made.
#pragma once

#include <limits.h>
#include <signal.h>

#include <string_view>

#include "support/outcome.h"

namespace ccd {

// Holds back the four ending signals in this thread while it is alive.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t earlier_{};
};

// The time in which a name is armed and made (created, or linked to): the
// ending signals are held back in this thread, and a handler running in
// another thread waits until it is over.
class MakingName {
 public:
  MakingName();
  ~MakingName();
  MakingName(const MakingName&) = delete;
  MakingName& operator=(const MakingName&) = delete;

  // An ending signal has come: the process is ending and no name may be
  // made.
  bool refused() const { return refused_; }

 private:
  HeldSignals held_;
  bool refused_;
};

// The longest name that can be armed: any name of a file.
inline constexpr size_t kLongestArmedName = NAME_MAX;

class RemovalOnSignal {
 public:
  RemovalOnSignal() = default;  // nothing armed
  // Arms the removal of name in the directory dir_fd, which stays open as
  // long as it is armed; inside a MakingName that was not refused, before
  // the name is made. Fails when the name is longer than a file's name can
  // be or every slot is taken.
  static Outcome<RemovalOnSignal> arm(int dir_fd, std::string_view name);
  // Disarms it, once the name has gone (renamed or removed).
  ~RemovalOnSignal() { disarm(); }
  void disarm();
  RemovalOnSignal(RemovalOnSignal&& other) noexcept;
  RemovalOnSignal& operator=(RemovalOnSignal&& other) noexcept;

 private:
  explicit RemovalOnSignal(int slot) : slot_(slot) {}
  int slot_ = -1;
};

}  // namespace ccd
