/*
 * Keeps one terminal line up to date while several threads report finished files. The lock guards
 * the count and the drawing state, and on_screen_ records whether there is a bar to erase before
 * other text is written.
 */
#include "archive/progress_bar.h"

#include <string>

#include "pc/console/format.h"
#include "support/escaped_message.h"

namespace ccd::archive {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

// A total of 0 turns the bar off, so draw never divides by zero.
ProgressBar::ProgressBar(StandardStream& stream, size_t total, bool shown)
    : stream_(stream), total_(total), shown_(shown && total > 0) {}

ProgressBar::~ProgressBar() {
  const std::lock_guard<std::mutex> held(lock_);
  clear();
}

void ProgressBar::file_done() {
  const std::lock_guard<std::mutex> held(lock_);
  ++done_;
  const Clock::time_point now = Clock::now();
  // The last file is drawn even within the 100 ms, so that the bar ends full.
  if (shown_ && (now - drawn_ >= kRedrawEvery || done_ == total_)) draw();
}

void ProgressBar::message(std::string_view line) {
  const std::lock_guard<std::mutex> held(lock_);
  clear();
  write_escaped_line(stream_, line);
  if (shown_) draw();
}

void ProgressBar::output(StandardStream& out, bool same_screen,
                         std::string_view text) {
  if (!shown_ || !same_screen) {
    out.write(text);
    return;
  }
  const std::lock_guard<std::mutex> held(lock_);
  // Unlike message, this brings back only a bar that was there before.
  const bool was_drawn = on_screen_;
  clear();
  out.write(text);
  if (was_drawn) draw();
}

void ProgressBar::draw() {
  drawn_ = Clock::now();
  const double seconds = std::chrono::duration<double>(drawn_ - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
  // Rounded down: 50 of 200 files fill 7 of 30 places. done_ must not pass total_, or the count of
  // blanks below turns negative.
  const int filled = static_cast<int>(kBarWidth * done_ / total_);
  std::string line = "\r[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), ' ') +
                     "] " +
                     format("%zu/%zu files  %.0f files/s", done_, total_, rate);
  if (rate > 0 && done_ < total_)
    line += format("  %.0f s left", static_cast<double>(total_ - done_) / rate);
  // Erases the rest of the line, where a longer earlier text would show through.
  line += "\x1B[K";
  stream_.write(line);
  on_screen_ = true;
}

void ProgressBar::clear() {
  if (!on_screen_) return;
  stream_.write("\r\x1B[K");
  on_screen_ = false;
}

}  // namespace ccd::archive
