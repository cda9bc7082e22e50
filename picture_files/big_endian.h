// Numbers as PNG and zlib store them: most significant byte first.
#pragma once

#include <cstdint>

namespace ccd {

// Writes value at out in four bytes; returns the byte after them.
inline uint8_t* put_u32_big_endian(uint8_t* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    *out++ = static_cast<uint8_t>(value >> shift);
  return out;
}

}  // namespace ccd
