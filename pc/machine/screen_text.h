// Where the host, if it wants to, hears of the text a program writes on
// the graphics screen: the same words its pixels show, for a host that
// also tells them in words (to a screen reader). The pixels stay what the
// screen shows; nothing here changes them.
#pragma once

#include <cstdint>
#include <string_view>

namespace ccd {

class ScreenTextSink {
 public:
  virtual ~ScreenTextSink() = default;
  // text in code page 437 at pixel (x, y) in colour; colour 0 is the
  // background, so text in it erases what stood there.
  virtual void text_written(uint16_t colour, uint16_t x, uint16_t y,
                            std::string_view text) = 0;
  // The program cleared the graphics screen.
  virtual void screen_cleared() = 0;
};

}  // namespace ccd
