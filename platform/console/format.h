// The run-time's printf-style formatting into a string, for the texts the
// programs build with their C format strings.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace ccd {

[[gnu::format(printf, 1, 2)]] inline std::string format(const char* pattern,
                                                        ...) {
  va_list args;
  va_start(args, pattern);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  std::string out(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
  if (needed > 0) std::vsnprintf(out.data(), out.size() + 1, pattern, again);
  va_end(again);
  return out;
}

}  // namespace ccd
