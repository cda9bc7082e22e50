// The 5.1 program's graphics output: the video BIOS services of the
// emulated adapter and the built-in font.
#pragma once

#include "pc/machine/platform.h"
#include "program/state/screen_output.h"
#include "program/state/state.h"

namespace ccd {

class VgaOutput final : public ScreenOutput {
 public:
  VgaOutput(State& st, const Platform& pc) : st_(st), pc_(pc) {}

  void open() override;
  void close() override;
  void clear() override;
  void pixel(uint8_t ch) override;
  void pixell(uint8_t ch) override;
  void pixel_run(const uint8_t* colours, size_t n, int step) override;
  void text(uint16_t colour, uint16_t x, uint16_t y,
            std::string_view message) override;
  void title_box(unsigned n) override;
  void notice_box() override;
  bool notice_first() const override { return false; }

 private:
  State& st_;
  const Platform& pc_;
};

}  // namespace ccd
