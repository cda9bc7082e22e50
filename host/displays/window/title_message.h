// The window's title with a passing message, such as where F12 saved its
// screenshot: the message stands after the title for a few seconds, then
// the title is shown alone again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ccd {

class TitleMessage {
 public:
  // How long a message stays in the title.
  static constexpr uint64_t kShownMs = 4000;

  explicit TitleMessage(std::string title) : title_(std::move(title)) {}

  // The title to show for a message told at now_ms.
  std::string show(const std::string& message, uint64_t now_ms) {
    until_ms_ = now_ms + kShownMs;
    return title_ + " - " + message;
  }

  // The plain title once the message has had its time; nullopt while it
  // still shows, or when none does.
  std::optional<std::string> expire(uint64_t now_ms) {
    if (!until_ms_ || now_ms < *until_ms_) return std::nullopt;
    until_ms_.reset();
    return title_;
  }

  // How long a wait for events may last before the title is due back;
  // -1 when no message shows.
  int wait_ms(uint64_t now_ms) const {
    if (!until_ms_) return -1;
    return now_ms >= *until_ms_ ? 0 : static_cast<int>(*until_ms_ - now_ms);
  }

 private:
  std::string title_;
  std::optional<uint64_t> until_ms_;
};

}  // namespace ccd
