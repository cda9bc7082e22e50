#include "program/intake/intake.h"

namespace ccd {

GreyPicture blank_woven_picture() {
  GreyPicture picture;
  picture.width = kRowPixels;
  picture.height = kFrameRows;
  // A byte more a row is reserved: a host that writes the picture to a file
  // format that marks each row (a PNG filter byte) can do so in place.
  picture.pixels.reserve(size_t{picture.width + 1} * picture.height);
  picture.pixels.assign(size_t{picture.width} * picture.height, 0);
  return picture;
}

}  // namespace ccd
