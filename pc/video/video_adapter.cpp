#include "pc/video/video_adapter.h"

#include <utility>

namespace ccd {

namespace {

// The adapter's modes. Every graphics mode has 256 palette entries and one
// byte per pixel:
//
//   number  screen     what it is
//   03h     -          80 x 25 colour text (no graphics screen)
//   13h     320 x 200  VGA
//   2Eh     640 x 480  SVGA
//   30h     800 x 600  SVGA
//   5Ch     800 x 600  SVGA
//   5Dh     640 x 480  SVGA
//   5Eh     800 x 600  SVGA
//   5Fh     640 x 480  SVGA
//   62h     640 x 480  SVGA
//
// Any other number, and 03h, leaves a black 640 x 480 screen that takes no
// pixel: the program's drawing has nowhere to go, as on a card that cannot
// show the mode.
struct GraphicsMode {
  uint8_t number;
  uint16_t width;
  uint16_t height;
};

constexpr GraphicsMode kGraphicsModes[] = {
    {0x13, 320, 200}, {0x2E, 640, 480}, {0x30, 800, 600}, {0x5C, 800, 600},
    {0x5D, 640, 480}, {0x5E, 800, 600}, {0x5F, 640, 480}, {0x62, 640, 480},
};

constexpr uint8_t kTextMode = 0x03;
constexpr uint16_t kBlankWidth = 640;
constexpr uint16_t kBlankHeight = 480;

}  // namespace

ModeInfo describe_mode(uint8_t mode) {
  for (const GraphicsMode& entry : kGraphicsModes) {
    if (entry.number == mode)
      return {mode, false, true, entry.width, entry.height};
  }
  return {mode, mode == kTextMode, false, kBlankWidth, kBlankHeight};
}

// The adapter starts as the PC does: in text mode, with the default
// palette and a black screen behind it that takes no pixel.
VideoAdapter::VideoAdapter()
    : mode_(describe_mode(kTextMode)),
      width_(mode_.width),
      height_(mode_.height),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      palette_(vga_default_palette()) {}

void VideoAdapter::set_mode(uint8_t mode) {
  for (const auto& listener : before_listeners_) listener(mode);
  mode_ = describe_mode(mode);
  accepts_pixels_ = mode_.graphics;
  width_ = mode_.width;
  height_ = mode_.height;
  clear_screen();
  palette_ = vga_default_palette();
  mode_set_ = true;
  for (const auto& listener : listeners_) listener(mode_);
}

// A screen that is still blank only changes its size: the pixels it keeps
// are 0 already, and the ones it gains come as 0.
void VideoAdapter::clear_screen() {
  const size_t size = static_cast<size_t>(width_) * height_;
  if (blank_) {
    pixels_.resize(size);
    return;
  }
  pixels_.assign(size, 0);
  blank_ = true;
}

void VideoAdapter::set_dac(uint8_t index, uint8_t red, uint8_t green,
                           uint8_t blue) {
  constexpr uint8_t kSixBits = 0x3F;
  palette_[index] = {static_cast<uint8_t>(red & kSixBits),
                     static_cast<uint8_t>(green & kSixBits),
                     static_cast<uint8_t>(blue & kSixBits)};
}

uint8_t VideoAdapter::pixel(uint16_t x, uint16_t y) const {
  if (x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void VideoAdapter::add_mode_listener(
    std::function<void(const ModeInfo&)> listener) {
  listeners_.push_back(std::move(listener));
}

void VideoAdapter::add_before_mode_listener(
    std::function<void(uint8_t mode)> listener) {
  before_listeners_.push_back(std::move(listener));
}

}  // namespace ccd
