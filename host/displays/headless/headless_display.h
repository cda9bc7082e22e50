// The display of a run without a screen: it shows nothing and has no keys
// of its own, so the host ends the program with Alt+X once the scripted
// keys are used up.
#pragma once

#include "host/common/host_display.h"

namespace ccd {

class HeadlessDisplay final : public HostDisplay {
 public:
  void present(const VideoAdapter&) override {}
  std::optional<PcKey> wait_key(const VideoAdapter&) override {
    return std::nullopt;
  }
  bool shows_nothing() const override { return true; }
};

}  // namespace ccd
