// A scaled frame in the image protocols of kitty and iTerm2: an 8-bit
// palette PNG, made by the encoder the screen's PNG files use, sent in
// base64 at the cursor. The terminal shows it one to one in pixels.
#pragma once

#include <string>

#include "host/displays/terminal/scaled_frame.h"

namespace ccd {

// kitty's graphics protocol: the PNG (f=100) in chunks of 4096 base64
// characters, the terminal's replies turned off (q=2).
std::string kitty_image(const ScaledFrame& frame);

// iTerm2's inline image: the PNG as a file shown inline at its own size.
std::string iterm_image(const ScaledFrame& frame);

}  // namespace ccd
