// The PC keyboard of a host run: first the scripted keys, then the keys
// of the display; when the display has none left, Alt+X. An extended key
// is read as 0 and then its scan code.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "host/common/host_display.h"
#include "pc/keyboard/keyboard.h"
#include "pc/video/video_adapter.h"

namespace ccd {

class HostKeyboard final : public Keyboard {
 public:
  // before_wait runs each time the program waits for a new key (not for
  // the second byte of an extended key), before the display is asked.
  HostKeyboard(std::vector<PcKey> script, HostDisplay& display,
               const VideoAdapter& video, std::function<void()> before_wait);

  uint8_t read_key() override;

 private:
  PcKey next_key();

  std::vector<PcKey> script_;
  size_t next_scripted_ = 0;
  std::optional<uint8_t> pending_scan_;
  HostDisplay& display_;
  const VideoAdapter& video_;
  std::function<void()> before_wait_;
};

}  // namespace ccd
