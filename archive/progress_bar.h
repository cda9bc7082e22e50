// A progress line on a terminal for long work: files done of all, files a
// second and the time left, drawn again at most ten times a second. Lines
// of messages go through it, so that they never mix with the bar.
#pragma once

#include <chrono>
#include <mutex>
#include <string_view>

#include "support/standard_stream.h"

namespace ccd::archive {

class ProgressBar {
 public:
  // shown false: the bar is never drawn (not a terminal, or --quiet);
  // messages still go to the stream, which keeps a failure of either.
  ProgressBar(StandardStream& stream, size_t total, bool shown);
  ~ProgressBar();  // clears the bar
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void file_done();
  // One line on the stream, escaped, above the bar.
  void message(std::string_view line);
  // Text for another stream, out; when that is the same terminal (shares
  // the screen with the bar), the bar is taken away first and drawn again
  // below it.
  void output(StandardStream& out, bool same_screen, std::string_view text);

 private:
  using Clock = std::chrono::steady_clock;
  void draw();  // with the lock held
  void clear();

  StandardStream& stream_;
  size_t total_;
  bool shown_;
  std::mutex lock_;
  size_t done_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_{};
  bool on_screen_ = false;
};

}  // namespace ccd::archive
