// png_same A.png B.png: exit 0 when both files decode to the same size,
// colour type, palette and pixel bytes, whatever their compression; 1 when
// they differ (with the first difference on stderr), 2 when one cannot be
// read.
#include <cstdio>

#include "testkit/png_read.h"

namespace {

int differ(const char* what) {
  std::fprintf(stderr, "png_same: %s differ\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_same A.png B.png\n");
    return 2;
  }
  const auto a = ccd::read_png_picture(argv[1]);
  const auto b = ccd::read_png_picture(argv[2]);
  if (!a || !b) {
    std::fprintf(stderr, "png_same: cannot read %s\n", a ? argv[2] : argv[1]);
    return 2;
  }
  if (a->width != b->width || a->height != b->height) return differ("sizes");
  if (a->colour_type != b->colour_type || a->bit_depth != b->bit_depth)
    return differ("colour types");
  if (a->palette != b->palette) return differ("palettes");
  if (a->rows != b->rows) return differ("pixels");
  return 0;
}
