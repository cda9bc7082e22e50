// What a procedure reaches besides the program state: the emulated PC,
// the graphics output of this program and its version record.
#pragma once

#include "pc/machine/platform.h"
#include "program/state/screen_output.h"
#include "program/state/version.h"

namespace ccd {

struct System {
  Platform& pc;
  ScreenOutput& out;
  const Version& version;
};

}  // namespace ccd
