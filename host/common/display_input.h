// Input a display has received and the program has not taken yet, in the
// order it came: keys for the program and screenshots. A screenshot waits
// its turn among the keys, so that it shows the screen as the keys before
// it have left it; it carries the texts that describe the picture shown.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/host_display.h"
#include "pc/machine/loaded_picture.h"

namespace ccd {

class VideoAdapter;

// Saves the emulated screen, with the texts that describe the picture
// shown, as the next screenshot file and returns the line that tells the
// user where it went, or why not.
using ScreenshotSaver = std::function<std::string(
    const VideoAdapter&, const std::vector<PictureText>&)>;
// Where a display's messages to the user go (the host's error stream,
// escaped).
using MessageTeller = std::function<void(const std::string& line)>;

class DisplayInput {
 public:
  // save: how a screenshot is saved (empty: screenshots are dropped);
  // tell: where the line it returns goes.
  DisplayInput(ScreenshotSaver save, MessageTeller tell)
      : save_(std::move(save)), tell_(std::move(tell)) {}

  void describe(const std::vector<PictureText>& texts) { texts_ = texts; }
  void add_key(PcKey key) { queued_.push_back({.key = key}); }
  void add_screenshot() { queued_.push_back({.screenshot = true}); }

  // Whether a key for the program is queued (a display need not draw a
  // screen that the key will change at once).
  bool has_key() const {
    for (const Queued& input : queued_)
      if (!input.screenshot) return true;
    return false;
  }

  // The first key queued, once the screenshots queued before it are saved
  // of this screen; nullopt when the queue has run out.
  std::optional<PcKey> next_key(const VideoAdapter& video) {
    while (!queued_.empty()) {
      const Queued input = queued_.front();
      queued_.pop_front();
      if (!input.screenshot) return input.key;
      if (!save_) continue;
      const std::string line = save_(video, texts_);
      if (tell_) tell_(line);
    }
    return std::nullopt;
  }

 private:
  struct Queued {
    bool screenshot = false;
    PcKey key{};
  };

  ScreenshotSaver save_;
  MessageTeller tell_;
  std::deque<Queued> queued_;
  std::vector<PictureText> texts_;
};

}  // namespace ccd
