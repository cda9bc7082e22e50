#include "host/displays/window/window_title.h"

#include <string_view>
#include <utility>
#include <vector>

#include "host/common/key_names.h"
#include "support/escaped_message.h"

namespace ccd {

namespace {

// Plain ASCII between the parts: SDL hands a title to X11 through the C
// locale the run keeps, where any other character comes out garbled in
// one of the window's two title properties and leaves the other unset.
constexpr std::string_view kSeparator = " - ";

// Control bytes escaped as in every message, and the bytes beyond ASCII
// of what is left as \xHH too, for the reason above.
std::string title_part(std::string_view text) {
  std::string part;
  for (const char ch : escape_control_bytes(text)) {
    const auto byte = static_cast<uint8_t>(ch);
    if (byte < 0x80)
      part += ch;
    else
      append_hex_escape(byte, part);
  }
  return part;
}

}  // namespace

std::string picture_title(const PictureName& name) {
  const std::string_view own = own_name(name.file);
  std::string title = title_part(name.program);
  title += kSeparator;
  title += title_part(own.empty() ? name.file : own);
  if (!name.time.empty()) {
    title += kSeparator;
    title += title_part(name.time);
  }
  return title;
}

std::string end_hint() {
  std::string hint;
  for (const std::string& caption : run_end_key_captions()) {
    if (!hint.empty()) hint += " or ";
    hint += caption;
  }
  return hint + " ends";
}

std::string WindowTitle::name(const PictureName& name) {
  title_ = picture_title(name);
  return shown();
}

std::string WindowTitle::show(const std::string& message, uint64_t now_ms,
                              uint64_t shown_ms) {
  message_ = message;
  until_ms_ = now_ms + shown_ms;
  return shown();
}

std::optional<std::string> WindowTitle::expire(uint64_t now_ms) {
  if (!until_ms_ || now_ms < *until_ms_) return std::nullopt;
  until_ms_.reset();
  message_.clear();
  return title_;
}

int WindowTitle::wait_ms(uint64_t now_ms) const {
  if (!until_ms_) return -1;
  return now_ms >= *until_ms_ ? 0 : static_cast<int>(*until_ms_ - now_ms);
}

std::string WindowTitle::shown() const {
  if (!until_ms_) return title_;
  return title_ + std::string(kSeparator) + message_;
}

}  // namespace ccd
