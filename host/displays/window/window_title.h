// The window's title: the program, the picture file and its exposure time,
// as the program names them, and after it for a while a passing message:
// how to end the run in the first seconds, where F12 saved its screenshot
// when it has. The title is short so that the time stays in view on a
// title bar of ordinary width: the last part of the file's name only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "pc/machine/loaded_picture.h"

namespace ccd {

// "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC": the program, the part of
// the file's name after its last '/', and the exposure time where the
// program states one; control bytes and every byte beyond ASCII escaped
// as \xHH.
std::string picture_title(const PictureName& name);

// How to end the run, from the key table: "Alt+X or - ends".
std::string end_hint();

class WindowTitle {
 public:
  // How long a message stays in the title, and the hint of how to end.
  static constexpr uint64_t kMessageMs = 4000;
  static constexpr uint64_t kHintMs = 10000;

  explicit WindowTitle(std::string title) : title_(std::move(title)) {}

  // The title to show when the window first appears at now_ms: with the
  // hint of how to end, for kHintMs.
  std::string start(uint64_t now_ms) {
    return show(end_hint(), now_ms, kHintMs);
  }

  // The title to show once the program has named its picture; a message
  // that shows stays after it for the rest of its time.
  std::string name(const PictureName& name);

  // The title to show for a message told at now_ms.
  std::string show(const std::string& message, uint64_t now_ms,
                   uint64_t shown_ms = kMessageMs);

  // The plain title once the message has had its time; nullopt while it
  // still shows, or when none does.
  std::optional<std::string> expire(uint64_t now_ms);

  // How long a wait for events may last before the title is due back;
  // -1 when no message shows.
  int wait_ms(uint64_t now_ms) const;

 private:
  std::string shown() const;

  std::string title_;
  std::string message_;
  std::optional<uint64_t> until_ms_;
};

}  // namespace ccd
