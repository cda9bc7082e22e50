// The emulated video adapter: a mode table, a screen of indexed pixels and
// 256 palette entries of 6-bit red, green and blue. It offers the three
// services the programs use (set mode, set one DAC register, write one
// pixel) and hands a plain frame to whoever presents it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace ccd {

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

using Palette = std::array<Rgb6, 256>;

// What a mode number means on this adapter.
struct ModeInfo {
  uint8_t number = 0;
  bool text = false;      // 80 x 25 colour text (mode 03h)
  bool graphics = false;  // a 256-colour graphics mode of the table
  uint16_t width = 0;
  uint16_t height = 0;
};

// Looks a mode number up in the adapter's table. A number that is not a
// graphics mode of the table gets a black 640 x 480 screen that takes no
// pixel (graphics false).
ModeInfo describe_mode(uint8_t mode);

// The standard VGA default 256-colour palette that every mode set loads.
const Palette& vga_default_palette();

class VideoAdapter {
 public:
  VideoAdapter();

  // BIOS function 00h: clears the screen and loads the default palette.
  void set_mode(uint8_t mode);
  // BIOS function 10h/10h: one DAC register, intensities taken as 6-bit.
  void set_dac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
  // BIOS function 0Ch. Outside the screen, or on a screen that takes no
  // pixel, nothing changes.
  void write_pixel(uint16_t x, uint16_t y, uint8_t colour) {
    if (accepts_pixels_ && x < width_ && y < height_) {
      pixels_[static_cast<size_t>(y) * width_ + x] = colour;
      blank_ = false;
    }
  }

  // n pixels from (x, y) rightwards, step columns apart: the same as n
  // calls of write_pixel.
  void write_run(uint16_t x, uint16_t y, const uint8_t* colours, size_t n,
                 int step) {
    if (!accepts_pixels_ || y >= height_ || x >= width_ || step < 1) return;
    const size_t fit = (width_ - x + static_cast<size_t>(step) - 1) / step;
    if (n > fit) n = fit;
    blank_ = false;
    uint8_t* line = pixels_.data() + static_cast<size_t>(y) * width_ + x;
    if (step == 1) {
      std::memcpy(line, colours, n);
      return;
    }
    if (step == 2) {
      for (size_t i = 0; i < n; ++i) line[2 * i] = colours[i];
      return;
    }
    for (size_t i = 0; i < n; ++i) line[i * step] = colours[i];
  }

  // n pixels of one colour from (x, y) rightwards: n calls of write_pixel.
  void fill_run(uint16_t x, uint16_t y, uint8_t colour, size_t n) {
    if (!accepts_pixels_ || y >= height_ || x >= width_) return;
    if (n > static_cast<size_t>(width_ - x)) n = width_ - x;
    blank_ = false;
    std::memset(pixels_.data() + static_cast<size_t>(y) * width_ + x, colour,
                n);
  }
  // Every pixel of the screen set to one colour, the mode and palette kept
  // (a graphics interface writing video memory directly).
  void fill(uint8_t colour) {
    if (!accepts_pixels_) return;
    std::fill(pixels_.begin(), pixels_.end(), colour);
    blank_ = false;
  }

  const ModeInfo& mode() const { return mode_; }
  // True once the program has set any mode: it has left the start-up text
  // screen for its graphics screen (which may be one that takes no pixel).
  bool mode_set() const { return mode_set_; }
  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  uint8_t pixel(uint16_t x, uint16_t y) const;
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  const Palette& palette() const { return palette_; }

  // Listeners stay for the adapter's life and are called in the order
  // they were added, so one added later never replaces an earlier one.
  // After every mode set, with the mode now in force:
  void add_mode_listener(std::function<void(const ModeInfo&)> listener);
  // At the start of every mode set with the number asked for, while the
  // screen, the palette and mode_set() still show the state before it:
  void add_before_mode_listener(std::function<void(uint8_t mode)> listener);

 private:
  // Every pixel of the current mode's size set to 0.
  void clear_screen();

  ModeInfo mode_{};
  bool mode_set_ = false;
  bool accepts_pixels_ = false;
  // True while every pixel is 0: no write has reached the screen since it
  // was last cleared, so a mode set need not clear it again.
  bool blank_ = true;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  std::vector<uint8_t> pixels_;
  Palette palette_{};
  std::vector<std::function<void(const ModeInfo&)>> listeners_;
  std::vector<std::function<void(uint8_t)>> before_listeners_;
};

}  // namespace ccd
