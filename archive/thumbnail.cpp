/*
 * Shrinks a grey picture by averaging: fitted_thumbnail works out the target size, and
 * box_downscale fills each target pixel from its own block of source pixels.
 */
#include "archive/thumbnail.h"

#include <algorithm>

namespace ccd::archive {

GreyPicture box_downscale(const GreyPicture& picture, uint32_t width,
                          uint32_t height) {
  GreyPicture out{width, height, std::vector<uint8_t>(size_t{width} * height)};
  for (uint32_t ty = 0; ty < height; ++ty) {
    // Each block ends where the next begins, so no source row is skipped or counted twice: 5 rows
    // to 2 gives rows 0-1 and 2-4.
    const uint64_t y0 = uint64_t{ty} * picture.height / height;
    const uint64_t y1 = uint64_t{ty + 1} * picture.height / height;
    for (uint32_t tx = 0; tx < width; ++tx) {
      const uint64_t x0 = uint64_t{tx} * picture.width / width;
      const uint64_t x1 = uint64_t{tx + 1} * picture.width / width;
      uint64_t total = 0;
      for (uint64_t y = y0; y < y1; ++y)
        for (uint64_t x = x0; x < x1; ++x)
          total += picture.pixels[y * picture.width + x];
      const uint64_t count = (y1 - y0) * (x1 - x0);
      // Half the count is added to round to nearest; when enlarging, empty blocks become 0.
      out.pixels[size_t{ty} * width + tx] =
          static_cast<uint8_t>(count ? (total + count / 2) / count : 0);
    }
  }
  return out;
}

GreyPicture fitted_thumbnail(const GreyPicture& picture, uint32_t size) {
  const uint32_t longer = std::max(picture.width, picture.height);
  if (size >= longer || longer == 0) return picture;
  const auto scaled = [&](uint32_t side) {
    // At least 1, so a very thin picture keeps a line.
    return std::max<uint32_t>(
        1,
        static_cast<uint32_t>((uint64_t{side} * size + longer / 2) / longer));
  };
  return box_downscale(picture, scaled(picture.width), scaled(picture.height));
}

}  // namespace ccd::archive
