/*
 * Decides whether a newly set video mode earns the run's single notice, judging it against the
 * mode set before.
 */
#include "host/common/mode_notice.h"

#include <cstdio>

namespace ccd {

UnusableModeNotice::UnusableModeNotice(std::string_view program)
    : program_(program) {}

bool UnusableModeNotice::unusable(const ModeInfo& mode) const {
  if (mode.graphics) return false;
  if (!mode.text) return true;
  return !previous_mode_ || *previous_mode_ == mode.number;
}

std::optional<std::string> UnusableModeNotice::after_mode_set(
    const ModeInfo& mode) {
  // Judged before previous_mode_ takes the new number, or every text mode would seem repeated: 03h
  // after a graphics mode gives nothing, a second 03h does.
  const bool notice_due = !given_ && unusable(mode);
  previous_mode_ = mode.number;
  if (!notice_due) return std::nullopt;
  given_ = true;
  char text[160];
  std::snprintf(text, sizeof text,
                "%s: video mode 0x%02X is not a 256-colour graphics mode of "
                "this adapter; showing a black %u x %u screen",
                program_.c_str(), mode.number, unsigned{mode.width},
                unsigned{mode.height});
  return std::string(text);
}

}  // namespace ccd
