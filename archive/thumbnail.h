// Small copies of a picture: each pixel the rounded mean of the pixels
// whose centres fall in it, for the contact sheet and for the desktop's
// thumbnailer.
#pragma once

#include <cstdint>

#include "pc/machine/loaded_picture.h"

namespace ccd::archive {

GreyPicture box_downscale(const GreyPicture& picture, uint32_t width,
                          uint32_t height);

// The picture shrunk so that its longer side is `size` (never enlarged),
// its shape kept.
GreyPicture fitted_thumbnail(const GreyPicture& picture, uint32_t size);

}  // namespace ccd::archive
