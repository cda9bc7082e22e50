/*
 * Turns whole keys into the byte stream the program reads: read_key returns a key's code and keeps
 * an extended key's scan code in pending_scan_ for the following call.
 */
#include "host/common/host_keyboard.h"

#include <utility>

#include "pc/keyboard/scan_codes.h"
namespace ccd {

namespace {

constexpr PcKey kAltX{0, scan::kAltX};

}  // namespace

HostKeyboard::HostKeyboard(std::vector<PcKey> script, HostDisplay& display,
                           const VideoAdapter& video,
                           std::function<void()> before_wait)
    : script_(std::move(script)),
      display_(display),
      video_(video),
      before_wait_(std::move(before_wait)) {}

uint8_t HostKeyboard::read_key() {
  // Checked first, so that nothing comes between the two bytes of one key.
  if (pending_scan_) {
    const uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  if (before_wait_) before_wait_();
  const PcKey key = next_key();
  if (key.extended()) pending_scan_ = key.scan;
  return key.code;
}

PcKey HostKeyboard::next_key() {
  if (next_scripted_ < script_.size()) return script_[next_scripted_++];
  // Repeats on each further call while the display returns nullopt.
  return display_.wait_key(video_).value_or(kAltX);
}

}  // namespace ccd
