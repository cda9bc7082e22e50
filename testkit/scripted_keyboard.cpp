/*
 * Plays back queued bytes one read at a time, remembering between reads whether an extended key is
 * half delivered.
 */
#include "testkit/scripted_keyboard.h"

#include "pc/keyboard/scan_codes.h"

namespace ccd::test {

uint8_t ScriptedKeyboard::read_key() {
  if (!second_half_) ++waits;
  uint8_t byte = 0;
  if (!bytes.empty()) {
    byte = bytes.front();
    bytes.pop_front();
  } else {
    byte = second_half_ ? scan::kAltX : 0;
  }
  second_half_ = !second_half_ && byte == 0;
  return byte;
}

}  // namespace ccd::test
