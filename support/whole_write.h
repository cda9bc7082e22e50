// Writing a buffer whole to a descriptor: the one write loop, for the
// standard streams and for the files written alike.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/outcome.h"

namespace ccd {

// Writes all of bytes to fd, tried again when a signal interrupts a write
// or a non-blocking descriptor is full for the moment. The failure names
// the error (strerror).
Done write_whole(int fd, std::span<const uint8_t> bytes);
Done write_whole(int fd, std::string_view bytes);

}  // namespace ccd
