// The one-line notice that the program asked for a video mode that shows
// nothing on this adapter. Mode 03h is the text mode the program passes
// through between views and closes with, so it is worth a notice only as
// the first mode of a run or right after another 03h: then the program
// itself was configured to use it as its graphics mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/video/video_adapter.h"

namespace ccd {

class UnusableModeNotice {
 public:
  explicit UnusableModeNotice(std::string_view program);

  // The notice for this mode set, at most once per run; nullopt otherwise.
  std::optional<std::string> after_mode_set(const ModeInfo& mode);

 private:
  bool unusable(const ModeInfo& mode) const;

  std::string program_;
  std::optional<uint8_t> previous_mode_;
  bool given_ = false;
};

}  // namespace ccd
