// The bytes a terminal sends for the keys typed on it, turned into the PC
// keys the programs read. Understands what xterm-like terminals and the
// Linux console send: the CSI forms ("ESC [ 1 5 ~", "ESC [ A", with a
// modifier as in "ESC [ 1 ; 5 C"), the SS3 forms ("ESC O P"), the Linux
// console's "ESC [ [ A" for F1 to F5, Alt with a key as ESC and that key,
// and plain characters as themselves. A sequence may arrive in pieces;
// bytes that form no known key are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/common/host_display.h"

namespace ccd {

class TerminalKeyParser {
 public:
  // Takes the bytes just read and appends every key they complete. The
  // start of a sequence that may go on is kept for the next call.
  void feed(std::string_view bytes, std::vector<PcKey>& keys);
  // No more bytes came for a while: what is kept is as complete as it will
  // get. A lone ESC is the Escape key, ESC and one more byte that key with
  // Alt; anything longer is dropped.
  void flush(std::vector<PcKey>& keys);
  // True while the start of a sequence waits for its end.
  bool waiting() const { return !held_.empty(); }

 private:
  std::string held_;
};

// The length of the escape sequence at the start of bytes (which start
// with ESC), a key's or a terminal's report, as the parser splits them: 0
// while it may still go on.
size_t escape_sequence_length(std::string_view bytes);

}  // namespace ccd
