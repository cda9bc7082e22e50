/*
 * Resamples the screen's palette indexes to the layout's image size without blending, since an
 * average of two indexes would name an unrelated colour. The source row is picked first, then the
 * pixels within it, both by the same integer mapping.
 */
#include "host/displays/terminal/scaled_frame.h"

#include <cstring>

namespace ccd {

namespace {

// The screen pixel that drawn pixel i of count falls on, of screen_count.
int source_of(int i, int count, int screen_count) {
  // Widened to 64 bits before multiplying, then rounded down: with 320 screen pixels drawn as 640,
  // pixel 5 gives 5 * 320 / 640 = 2. As i stays below count, the result stays below screen_count.
  return static_cast<int>(int64_t{i} * screen_count / count);
}

void scale_row(const uint8_t* source, int source_width, uint8_t* target,
               int width) {
  if (width == source_width) {
    std::memcpy(target, source, static_cast<size_t>(width));
    return;
  }
  for (int x = 0; x < width; ++x)
    target[x] = source[source_of(x, width, source_width)];
}

}  // namespace

bool scale_frame(const VideoAdapter& video, const PictureLayout& layout,
                 ScaledFrame& frame) {
  const int screen_w = video.width();
  const int screen_h = video.height();
  frame.width = 0;
  frame.height = 0;
  frame.indexes.clear();
  const std::vector<uint8_t>& screen = video.pixels();
  if (screen_w <= 0 || screen_h <= 0 || layout.image_width <= 0 ||
      layout.image_height <= 0 ||
      screen.size() < static_cast<size_t>(screen_w) * screen_h)
    return false;
  frame.width = layout.image_width;
  frame.height = layout.image_height;
  frame.indexes.resize(static_cast<size_t>(frame.width) * frame.height);
  frame.palette = rgb8_palette(video.palette());
  const size_t row_bytes = static_cast<size_t>(frame.width);
  for (int y = 0; y < frame.height; ++y) {
    const int from = source_of(y, frame.height, screen_h);
    uint8_t* target = frame.indexes.data() + y * row_bytes;
    // Enlarging makes neighbouring rows share a source row; the one above is already filled, so it
    // is copied.
    if (y > 0 && from == source_of(y - 1, frame.height, screen_h))
      std::memcpy(target, target - row_bytes, row_bytes);  // the same row
    else
      scale_row(screen.data() + static_cast<size_t>(from) * screen_w, screen_w,
                target, frame.width);
  }
  return true;
}

}  // namespace ccd
