#include "program/intake/intake.h"

namespace ccd {

GreyPicture blank_woven_picture() {
  GreyPicture picture;
  picture.width = kRowPixels;
  picture.height = kFrameRows;
  picture.pixels.assign(size_t{picture.width} * picture.height, 0);
  return picture;
}

}  // namespace ccd
