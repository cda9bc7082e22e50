// How the host shows the emulated text screen. On a terminal it follows
// the screen live and leaves it in place at the end. Otherwise (output to
// a file or a pipe) the screen is written once as plain text: when the
// program first sets a video mode, the moment the text phase of its run
// is over, or at the end of a run that never does.
#pragma once

#include <cstdio>
#include <optional>

#include "platform/console/console_render.h"
#include "platform/console/text_console.h"

namespace ccd {

class ConsoleOutput {
 public:
  ConsoleOutput(TextConsole& console, std::FILE* out, bool terminal);
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Called before every video mode set.
  void before_mode_set();
  // Called once when the program has ended.
  void finish();

 private:
  void print_plain_once();

  TextConsole& console_;
  std::FILE* out_;
  std::optional<AnsiConsoleRenderer> renderer_;
  bool plain_printed_ = false;
  bool finished_ = false;
};

}  // namespace ccd
