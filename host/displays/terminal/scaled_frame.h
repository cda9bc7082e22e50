// The screen as a pixel form draws it: its palette indexes at the layout's
// image size, each drawn pixel the screen pixel it falls on (a whole
// factor repeats every pixel, a frame shrunk to fit leaves some out), so
// that every pixel drawn is one of the screen's; and its palette in 8-bit
// RGB.
#pragma once

#include <cstdint>
#include <vector>

#include "host/displays/terminal/picture_layout.h"
#include "pc/video/palette_rgb.h"
#include "pc/video/video_adapter.h"

namespace ccd {

struct ScaledFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indexes;  // width x height, row after row
  Rgb8Palette palette{};
};

// Fills frame with the screen at the layout's image size; false (frame
// empty) when the screen has no pixels or the layout no image.
bool scale_frame(const VideoAdapter& video, const PictureLayout& layout,
                 ScaledFrame& frame);

}  // namespace ccd
