// A keyboard typed in advance: the bytes given, extended keys as 0 and a
// scan code; once they run out every key read is Alt+X, which ends a run.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/keyboard/keyboard.h"

namespace ccd::test {

class ScriptedKeyboard final : public Keyboard {
 public:
  std::deque<uint8_t> bytes;
  int waits = 0;  // reads that found no key pending
  uint8_t read_key() override;
  void extended(uint8_t scan) { bytes.insert(bytes.end(), {0, scan}); }

 private:
  bool second_half_ = false;
};

}  // namespace ccd::test
