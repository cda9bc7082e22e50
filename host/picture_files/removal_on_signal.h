// A temporary file that a signal must not leave behind. While a
// RemovalOnSignal is alive, SIGINT, SIGTERM, SIGHUP and SIGQUIT first
// remove the file it names and then take their earlier course (which ends
// the process); a signal the process ignores stays ignored. Only one file
// is armed at a time: the host writes one picture after the other.
#pragma once

#include <signal.h>

namespace ccd {

// Holds back the four ending signals while it is alive, so that a file is
// created and armed, or put in place and disarmed, in one step as far as
// a signal can tell.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t earlier_{};
};

class RemovalOnSignal {
 public:
  // Arms the removal of name in the directory dir_fd; made while the
  // signals are held, right after the file was created. A name longer
  // than a file name can be is not armed.
  RemovalOnSignal(int dir_fd, const char* name);
  // Disarms it, also while the signals are held, once the file is in place
  // or removed.
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  bool armed_ = false;
};

}  // namespace ccd
