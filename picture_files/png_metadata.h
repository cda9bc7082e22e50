// The exposure time where photo and archive tools look for it: an eXIf
// chunk with DateTimeOriginal and OffsetTimeOriginal, and an XMP packet in
// an iTXt chunk with exif:DateTimeOriginal and xmp:CreateDate. Both come
// from the picture's Creation Time text, so they are there exactly when
// that is: for a plausible time stamp only.
#pragma once

#include <vector>

#include "pc/machine/loaded_picture.h"
#include "picture_files/png_encode.h"

namespace ccd {

// No chunks when the texts hold no Creation Time in the form the
// description writes.
std::vector<PngChunk> exposure_time_chunks(
    const std::vector<PictureText>& texts);

}  // namespace ccd
