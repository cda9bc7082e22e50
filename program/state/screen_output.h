// The graphics output a program draws through. Everything above it (views,
// edit-mode drawings, panel) is shared; the two programs differ only in how
// these few operations reach the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ccd {

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  // Opens the graphics screen with the grey palette loaded.
  virtual void open() = 0;
  // Gives the 80 x 25 text screen back.
  virtual void close() = 0;
  // A black graphics screen with the grey palette.
  virtual void clear() = 0;
  // Picture pixel writes at the pixel cursor: count, limit, write, advance
  // the cursor by one or by two columns.
  virtual void pixel(uint8_t ch) = 0;
  virtual void pixell(uint8_t ch) = 0;
  // n picture pixels in a row, each written exactly as pixel() (step 1) or
  // pixell() (step 2) would write it; an output may do it in one go.
  virtual void pixel_run(const uint8_t* colours, size_t n, int step) {
    for (size_t i = 0; i < n; ++i)
      step == 1 ? pixel(colours[i]) : pixell(colours[i]);
  }
  // A zero-terminated text in a palette index, top-left corner at (x, y).
  virtual void text(uint16_t colour, uint16_t x, uint16_t y,
                    std::string_view message) = 0;
  // The black boxes under the panel's title (n characters) and notice.
  virtual void title_box(unsigned n) = 0;
  virtual void notice_box() = 0;
  // Whether the notice and its box come before the title and its box.
  virtual bool notice_first() const = 0;
};

}  // namespace ccd
