// The archive tool's name and version, for its messages and the files it
// writes.
#pragma once

#include <string>

namespace ccd::archive {

inline constexpr const char* kArchiveProgram = "ccdpic";
inline std::string archive_version_line() {
  return std::string(kArchiveProgram) + " " + CCD_ARCHIVE_VERSION;
}

}  // namespace ccd::archive
