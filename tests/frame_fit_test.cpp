// The one rule by which the window, the terminal and the web page size a
// frame: the largest whole factor, or shrunk with its shape kept.
#include "host/common/frame_fit.h"

#include <gtest/gtest.h>

namespace ccd {
namespace {

TEST(FrameFit, WholeFactorsOrShrunkWithTheShapeKept) {
  struct Case {
    int frame_w, frame_h, area_w, area_h;
    FrameFit fit;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {640, 480, 1}},
      {640, 480, 1279, 959, {640, 480, 1}},  // one short of twice
      {640, 480, 1280, 960, {1280, 960, 2}},
      {640, 480, 1920, 1080, {1280, 960, 2}},  // the height decides
      {800, 600, 1920, 1080, {800, 600, 1}},
      {640, 480, 2000, 480, {640, 480, 1}},  // so does a wide area
      {640, 480, 320, 400, {320, 240, 0}},   // narrower: the width fills
      {640, 480, 700, 300, {400, 300, 0}},   // lower: the height fills
      {640, 480, 639, 2000, {639, 479, 0}},  // sizes rounded down
      {640, 480, 1, 1, {1, 0, 0}},
      {640, 480, 0, 480, {}},
      {640, 480, 640, -1, {}},
      {0, 480, 640, 480, {}},
  };
  for (const Case& c : cases) {
    const FrameFit fit =
        fit_frame_size(c.frame_w, c.frame_h, c.area_w, c.area_h);
    EXPECT_EQ(fit, c.fit) << c.frame_w << "x" << c.frame_h << " in " << c.area_w
                          << "x" << c.area_h << ": " << fit.width << "x"
                          << fit.height << " scale " << fit.scale;
    EXPECT_EQ(whole_factor(c.frame_w, c.frame_h, c.area_w, c.area_h),
              c.fit.scale)
        << c.frame_w << "x" << c.frame_h << " in " << c.area_w << "x"
        << c.area_h;
  }
}

}  // namespace
}  // namespace ccd
