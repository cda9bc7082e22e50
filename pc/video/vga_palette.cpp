// The standard VGA default 256-colour palette, built from its structure:
// the 16 PC colours, a 16-step grey ramp, nine rings of 24 hues and eight
// black entries.
#include <array>

#include "pc/video/video_adapter.h"

namespace ccd {

namespace {

constexpr Rgb6 kPcColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00},
    {0x00, 0x2A, 0x2A}, {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A},
    {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A}, {0x15, 0x15, 0x15},
    {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15},
    {0x3F, 0x3F, 0x3F},
};

constexpr uint8_t kGreyRamp[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                   28, 32, 36, 40, 45, 50, 56, 63};

// The five levels a ring's components step through, from its low value to
// its high one. Rings come in the order high, medium, low intensity, each
// with high, medium and low saturation.
using RingLevels = std::array<uint8_t, 5>;
constexpr RingLevels kRings[9] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

constexpr int kRingStart = 32;
constexpr int kHuesPerRing = 24;
constexpr int kStepsPerLeg = 4;

// One hue of a ring. The ring starts at blue (low, low, high) and walks
// six legs of four steps: red rises, blue falls, green rises, red falls,
// blue rises, green falls, arriving back at blue.
Rgb6 ring_hue(const RingLevels& level, int hue) {
  const int leg = hue / kStepsPerLeg;
  const int step = hue % kStepsPerLeg;
  const uint8_t lo = level[0];
  const uint8_t hi = level[kStepsPerLeg];
  const uint8_t rising = level[step];
  const uint8_t falling = level[kStepsPerLeg - step];
  switch (leg) {
    case 0:
      return {rising, lo, hi};
    case 1:
      return {hi, lo, falling};
    case 2:
      return {hi, rising, lo};
    case 3:
      return {falling, hi, lo};
    case 4:
      return {lo, hi, rising};
    default:
      return {lo, falling, hi};
  }
}

Palette build_default_palette() {
  Palette palette{};  // entries 248 to 255 stay black
  for (int i = 0; i < 16; ++i) {
    palette[i] = kPcColours[i];
    palette[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  }
  int entry = kRingStart;
  for (const RingLevels& ring : kRings) {
    for (int hue = 0; hue < kHuesPerRing; ++hue)
      palette[entry++] = ring_hue(ring, hue);
  }
  return palette;
}

}  // namespace

const Palette& vga_default_palette() {
  static const Palette palette = build_default_palette();
  return palette;
}

}  // namespace ccd
