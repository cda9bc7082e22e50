// How a frame of pixels fits an area: scaled by the largest whole factor,
// so that every emulated pixel stays a crisp square, or, when even one to
// one does not fit, shrunk with its shape kept. The window and the
// terminal size frames by this rule, and the web page asks the module for
// the factor.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ccd {

struct FrameFit {
  int width = 0;
  int height = 0;
  int scale = 0;  // the whole factor; 0 when shrunk to fit
  bool operator==(const FrameFit&) const = default;
};

// The largest whole factor by which frame_w x frame_h fits in
// area_w x area_h; 0 when not even one to one fits, or a size is not
// positive.
inline int whole_factor(int frame_w, int frame_h, int area_w, int area_h) {
  if (frame_w <= 0 || frame_h <= 0 || area_w <= 0 || area_h <= 0) return 0;
  return std::min(area_w / frame_w, area_h / frame_h);
}

// The frame's size in the area. A shrunk frame fills the area's width or
// height, whichever its shape reaches first, the other side rounded down
// (to 0 in an area thinner than the frame's shape allows). All 0 when a
// size is not positive.
inline FrameFit fit_frame_size(int frame_w, int frame_h, int area_w,
                               int area_h) {
  if (frame_w <= 0 || frame_h <= 0 || area_w <= 0 || area_h <= 0) return {};
  if (const int scale = whole_factor(frame_w, frame_h, area_w, area_h);
      scale >= 1)
    return {frame_w * scale, frame_h * scale, scale};
  if (int64_t{area_w} * frame_h <= int64_t{area_h} * frame_w)
    return {area_w, static_cast<int>(int64_t{area_w} * frame_h / frame_w), 0};
  return {static_cast<int>(int64_t{area_h} * frame_w / frame_h), area_h, 0};
}

}  // namespace ccd
