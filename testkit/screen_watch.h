// The program's own output with a window on it: every call is passed on,
// and the test sees each text and each picture pixel as it is written, and
// can look at the text screen just before the graphics screen opens and at
// the graphics screen just before the text screen comes back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "program/state/screen_output.h"
#include "program/state/state.h"

namespace ccd::test {

class Watch final : public ScreenOutput {
 public:
  struct Text {
    uint16_t colour, x, y;
    std::string message;
  };
  Watch(State& st, ScreenOutput& inner) : st_(st), inner_(inner) {}

  std::function<void(uint16_t x, uint16_t y, uint8_t ch)> on_pixel;
  std::function<void()> before_open;
  std::function<void()> before_close;
  std::vector<Text> texts;
  long pixels = 0;

  void open() override {
    if (before_open) before_open();
    inner_.open();
  }
  void close() override {
    if (before_close) before_close();
    inner_.close();
  }
  void clear() override { inner_.clear(); }
  void pixel(uint8_t ch) override { pass(ch, false); }
  void pixell(uint8_t ch) override { pass(ch, true); }
  void text(uint16_t colour, uint16_t x, uint16_t y,
            std::string_view message) override {
    texts.push_back({colour, x, y, std::string(message)});
    inner_.text(colour, x, y, message);
  }
  void title_box(unsigned n) override { inner_.title_box(n); }
  void notice_box() override { inner_.notice_box(); }
  bool notice_first() const override { return inner_.notice_first(); }

 private:
  void pass(uint8_t ch, bool every_other) {
    const uint16_t x = st_.x, y = st_.y;
    every_other ? inner_.pixell(ch) : inner_.pixel(ch);
    ++pixels;
    if (on_pixel) on_pixel(x, y, ch);
  }
  State& st_;
  ScreenOutput& inner_;
};

}  // namespace ccd::test
