// Base64 (RFC 4648, with padding), as terminals' image protocols carry
// pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ccd {

// Appends the base64 form of bytes to out.
void append_base64(std::span<const uint8_t> bytes, std::string& out);

}  // namespace ccd
