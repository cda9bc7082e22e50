// The words on the graphics screen as a host tells them to a screen
// reader (the web page does): every text the program draws, at its place, until
// something is drawn over it or the screen is cleared. The title (file name and
// exposure time) and the status panel's values come out line by line,
// top to bottom.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "pc/machine/screen_text.h"

namespace ccd {

class ScreenWords final : public ScreenTextSink {
 public:
  void text_written(uint16_t colour, uint16_t x, uint16_t y,
                    std::string_view text) override;
  void screen_cleared() override { texts_.clear(); }

  // One line of text for each row of texts, the texts of a row in order
  // from the left, blanks at their ends dropped; lines end with "\n".
  std::string words() const;

 private:
  // By row, then column: the order a reader goes.
  std::map<std::pair<uint16_t, uint16_t>, std::string> texts_;
};

}  // namespace ccd
