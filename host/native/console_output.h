// How the host shows the emulated text screen. On a terminal it follows
// the screen live and leaves it in place at the end; changes that come in
// quick succession (a row counter, say) are drawn together, at most once
// per frame interval, and whatever is still undrawn is drawn before the
// program waits for a key, before a mode set and at the end, so the user
// sees every screen the program stops at. Otherwise (output to a file or a
// pipe) the screen is written once as plain text: when the program first
// sets a video mode, the moment the text phase of its run is over, or at
// the end of a run that never does.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "host/common/console_render.h"
#include "pc/console/text_console.h"

namespace ccd {

class ConsoleOutput {
 public:
  using Clock = std::chrono::steady_clock;
  // About one frame of a 60 Hz screen.
  static constexpr Clock::duration kFrameInterval =
      std::chrono::milliseconds(16);

  ConsoleOutput(TextConsole& console, StandardStream& out, bool terminal,
                std::function<Clock::time_point()> now = Clock::now);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Called each time the program waits for a key.
  void before_key_wait();
  // Called before every video mode set.
  void before_mode_set();
  // Called once when the program has ended.
  void finish();
  // While not live, changes are not drawn on the terminal (another picture
  // covers it); going live draws what changed meanwhile, or, afresh, the
  // whole screen again (others have written to the terminal).
  void set_live(bool live, bool afresh = false);
  // keep is given the text screen as plain text whenever it may have
  // changed, at the latest before each key wait, mode set and the end.
  void keep_plain_text(std::function<void(std::string_view plain)> keep) {
    keep_plain_ = std::move(keep);
  }

 private:
  void changed();
  void draw_pending();
  void draw();
  void print_plain_once();
  void hand_plain_text();

  TextConsole& console_;
  StandardStream& out_;
  std::function<Clock::time_point()> now_;
  std::optional<AnsiConsoleRenderer> renderer_;
  std::optional<Clock::time_point> last_draw_;
  bool pending_ = false;
  bool plain_printed_ = false;
  bool finished_ = false;
  bool live_ = true;
  std::function<void(std::string_view)> keep_plain_;
  bool plain_stale_ = true;  // changed since keep_plain_ was last given it
};

}  // namespace ccd
