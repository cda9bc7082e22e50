// The emulated screen as an 8-bit palette PNG.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "pc/machine/loaded_picture.h"
#include "pc/video/palette_rgb.h"
#include "pc/video/video_adapter.h"
#include "picture_files/png_encode.h"

namespace ccd {

// The whole screen of the current mode (width x height, one palette
// index per pixel) as a PNG file in memory, with all 256 palette entries
// and the texts that describe the picture shown; or why not, as when the
// mode has no pixels. The file lies in the encoder's buffer, valid until
// its next encode.
PngFileBytes encode_screen_png(const VideoAdapter& video,
                               const std::vector<PictureText>& texts,
                               PngEncoder& encoder);

}  // namespace ccd
