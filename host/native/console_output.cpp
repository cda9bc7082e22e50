/*
 * Whether the renderer exists decides the path. With it, a console listener marks each change as
 * pending and stale, then draws at a limited rate, and draw_pending() catches up at the program's
 * stops. Without it there is no listener, and the screen is written once as plain text.
 */
#include "host/native/console_output.h"

#include <utility>

namespace ccd {

ConsoleOutput::ConsoleOutput(TextConsole& console, StandardStream& out,
                             bool terminal,
                             std::function<Clock::time_point()> now)
    : console_(console), out_(out), now_(std::move(now)) {
  if (!terminal) return;
  renderer_.emplace(out);
  console_.set_change_listener([this] { changed(); });
}

ConsoleOutput::~ConsoleOutput() {
  // The listener captures this object, so it must not outlive it.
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
    console_.set_change_listener(nullptr);
    renderer_->finish(console_);
  } else {
    print_plain_once();
  }
}

// The first change is drawn at once; later ones wait until a frame
// interval has passed since the last draw.
void ConsoleOutput::changed() {
  pending_ = true;
  plain_stale_ = true;
  if (!live_) return;
  // If drawing takes no time, changes at 0, 5 and 20 ms draw at 0 and 20; no timer draws the
  // second should nothing follow.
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
    // Lets draw_pending() redraw even a console that has not changed.
    pending_ = true;
  }
  if (!finished_) draw_pending();
}

void ConsoleOutput::draw() {
  renderer_->draw(console_);
  pending_ = false;
  // Read after drawing, so a slow draw does not use up the interval.
  last_draw_ = now_();
}

void ConsoleOutput::print_plain_once() {
  if (plain_printed_) return;
  plain_printed_ = true;
  out_.write(render_plain(console_));
}

}  // namespace ccd
