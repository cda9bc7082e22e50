// The window's icon, the program's desktop icon at 48 x 48 pixels as RGBA
// bytes, row after row.
#pragma once

#include <cstdint>

namespace ccd {

inline constexpr int kWindowIconSide = 48;
extern const uint8_t kWindowIconRgba[kWindowIconSide * kWindowIconSide * 4];

}  // namespace ccd
