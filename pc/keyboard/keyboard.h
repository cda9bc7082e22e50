// The PC keyboard as the programs read it: one byte per read, without echo,
// an extended key arriving as 0 and then its scan code.
#pragma once

#include <cstdint>

namespace ccd {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next byte of keyboard input (DOS function 07h).
  virtual uint8_t read_key() = 0;
};

}  // namespace ccd
