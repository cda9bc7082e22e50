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

// A sixel band is this many pixel rows.
inline constexpr int kSixelBandRows = 6;

// The part of a terminal's sixel limit a frame may take: whole bands, as
// xterm drops a band that would reach past its limit even where the
// frame's own last rows end within it.
ImageLimit sixel_frame_limit(ImageLimit told);

// The DCS string that draws the frame at the cursor; empty when the
// library fails.
std::string sixel_image(const SixelLibrary& sixel, const ScaledFrame& frame);

}  // namespace ccd
