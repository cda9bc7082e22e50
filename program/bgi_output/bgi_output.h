// The 4.2 program's graphics output: everything goes through the BGI-like
// graphics interface, except the grey palette, which is loaded through the
// video BIOS as in the 5.1 program.
#pragma once

#include "pc/bgi/bgi_interface.h"
#include "pc/machine/platform.h"
#include "program/state/screen_output.h"
#include "program/state/state.h"

namespace ccd {

// Opens the screen in mode g_mode and loads the grey palette; ends the run
// if the interface cannot open it.
void initialisegraphics(State& st, const Platform& pc, BgiInterface& bgi);
// Picture pixel writes: counted and limited as the 5.1 writers do, but with
// no column test of their own (the interface clips at the screen's edge).
void displaypixel(State& st, BgiInterface& bgi, uint8_t ch);
void displaypixell(State& st, BgiInterface& bgi, uint8_t ch);
// n consecutive calls of displaypixel (step 1) or displaypixell (step 2).
void displaypixel_run(State& st, BgiInterface& bgi, const uint8_t* colours,
                      size_t n, int step);

class BgiOutput final : public ScreenOutput {
 public:
  BgiOutput(State& st, const Platform& pc, BgiInterface& bgi)
      : st_(st), pc_(pc), bgi_(bgi) {}

  void open() override { initialisegraphics(st_, pc_, bgi_); }
  void close() override { bgi_.closegraph(); }
  void clear() override {
    bgi_.cleardevice();
    if (pc_.text_sink) pc_.text_sink->screen_cleared();
  }
  void pixel(uint8_t ch) override { displaypixel(st_, bgi_, ch); }
  void pixell(uint8_t ch) override { displaypixell(st_, bgi_, ch); }
  void pixel_run(const uint8_t* colours, size_t n, int step) override {
    displaypixel_run(st_, bgi_, colours, n, step);
  }
  void text(uint16_t colour, uint16_t x, uint16_t y,
            std::string_view message) override;
  void title_box(unsigned n) override;
  void notice_box() override;
  bool notice_first() const override { return true; }

 private:
  State& st_;
  const Platform& pc_;
  BgiInterface& bgi_;
};

}  // namespace ccd
