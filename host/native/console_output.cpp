/*
 * Passes the text console's changes on to a terminal renderer, or writes the screen once as plain
 * text when there is none. Whether renderer_ holds a value is what tells the two modes apart. In
 * terminal mode the console's listener calls changed(), which draws or leaves pending_ set for
 * draw_pending() to settle at the next stop.
 */
#include "host/native/console_output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace ccd {

ConsoleOutput::ConsoleOutput(TextConsole& console, std::FILE* out,
                             bool terminal,
                             std::function<Clock::time_point()> now)
    : console_(console), out_(out), now_(std::move(now)) {
  if (!terminal) return;
  renderer_.emplace(out);
  console_.set_change_listener([this] { changed(); });
}

// The listener captures this, so it must not outlive the object.
ConsoleOutput::~ConsoleOutput() {
  if (renderer_) console_.set_change_listener(nullptr);
}

void ConsoleOutput::before_key_wait() { draw_pending(); }

void ConsoleOutput::before_mode_set() {
  if (renderer_)
    draw_pending();
  else
    print_plain_once();
  hand_plain_text();
}

void ConsoleOutput::finish() {
  if (finished_) return;
  finished_ = true;
  hand_plain_text();
  if (renderer_) {
    // Detached before the last drawing, so that later changes to the console no longer reach the
    // renderer.
    console_.set_change_listener(nullptr);
    renderer_->finish(console_);
  } else {
    print_plain_once();
  }
  std::fflush(out_);
}

// The first change is drawn at once; later ones wait until a frame
// interval has passed since the last draw.
void ConsoleOutput::changed() {
  // No timer is set: after a draw at 0 ms, a change at 5 ms stays pending, and one at 20 ms draws
  // both.
  pending_ = true;
  plain_stale_ = true;
  if (!live_) return;
  if (!last_draw_ || now_() - *last_draw_ >= kFrameInterval) draw();
}

void ConsoleOutput::draw_pending() {
  hand_plain_text();
  if (renderer_ && pending_ && live_) draw();
}

void ConsoleOutput::hand_plain_text() {
  // Changes are told only while a renderer listens; else always hand it.
  if (!keep_plain_ || (renderer_ && !plain_stale_)) return;
  plain_stale_ = false;
  keep_plain_(render_plain(console_));
}

void ConsoleOutput::set_live(bool live, bool afresh) {
  live_ = live;
  if (afresh && renderer_) {
    renderer_->forget_terminal();
    pending_ = true;
  }
  if (!finished_) draw_pending();
}

void ConsoleOutput::draw() {
  renderer_->draw(console_);
  pending_ = false;
  last_draw_ = now_();
}

void ConsoleOutput::print_plain_once() {
  if (plain_printed_) return;
  plain_printed_ = true;
  const std::string text = render_plain(console_);
  // Cleared so that an older error is not reported; EIO stands in when the failed write sets none.
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), out_) == text.size();
  // The flush comes first in the condition so that it runs even after a short write.
  if (std::fflush(out_) != 0 || !written)
    plain_written_ = Failure{std::strerror(errno != 0 ? errno : EIO)};
}

const Done& ConsoleOutput::written() const {
  if (renderer_ && !renderer_->written()) return renderer_->written();
  return plain_written_;
}

}  // namespace ccd
