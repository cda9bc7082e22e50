// What a procedure reaches besides the program state: the emulated PC,
// the graphics output of this program and its version record.
#pragma once

#include "core/screen_output.h"
#include "core/version.h"
#include "platform/platform.h"

namespace ccd {

struct System {
  Platform& pc;
  ScreenOutput& out;
  const Version& version;
};

}  // namespace ccd
