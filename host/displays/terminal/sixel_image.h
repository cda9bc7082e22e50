// A scaled frame as sixels, encoded by libsixel from its palette indexes
// with the screen's own palette, so that no colour is merged or dithered:
// each colour register holds one palette entry (in whole percents, as
// sixels carry colours). Strips of whole bands are encoded at once on
// threads of their own and joined into one image, its colour registers
// defined once at its start.
#pragma once

#include <string>

#include "host/displays/terminal/scaled_frame.h"
#include "host/displays/terminal/sixel_library.h"

namespace ccd {

// The DCS string that draws the frame at the cursor; empty when the
// library fails.
std::string sixel_image(const SixelLibrary& sixel, const ScaledFrame& frame);

}  // namespace ccd
