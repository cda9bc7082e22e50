// F12 on a display: the emulated screen saved as ccdpic-shot-NNN.png in the
// current directory, under the first number not taken.
#pragma once

#include <string>
#include <vector>

#include "pc/machine/loaded_picture.h"
#include "pc/video/video_adapter.h"

namespace ccd {

// Saves the screen and returns the line to tell the user: "Screenshot
// saved as NAME" or why it was not saved. No file is ever overwritten.
// The file carries the texts that describe the picture shown.
std::string save_screenshot(const VideoAdapter& video,
                            const std::vector<PictureText>& texts);

}  // namespace ccd
