/*
 * Shows the text console on an output stream, either redrawn by a change listener on a terminal or
 * printed once as plain text; the presence of renderer_ selects between the two.
 */
#include "platform/host/console_output.h"

#include <string>

namespace ccd {

ConsoleOutput::ConsoleOutput(TextConsole& console, std::FILE* out,
                             bool terminal)
    : console_(console), out_(out) {
  if (!terminal) return;
  renderer_.emplace(out);
  console_.set_change_listener([this] { renderer_->draw(console_); });
}

ConsoleOutput::~ConsoleOutput() {
  // The listener holds this object's address and the console is only referenced, so it must be
  // detached here.
  if (renderer_) console_.set_change_listener(nullptr);
}

void ConsoleOutput::before_mode_set() {
  if (!renderer_) print_plain_once();
}

void ConsoleOutput::finish() {
  if (finished_) return;
  finished_ = true;
  if (renderer_) {
    // Detached first, so later console changes no longer draw.
    console_.set_change_listener(nullptr);
    renderer_->finish(console_);
  } else {
    print_plain_once();
  }
  std::fflush(out_);
}

void ConsoleOutput::print_plain_once() {
  if (plain_printed_) return;
  plain_printed_ = true;
  const std::string text = render_plain(console_);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

}  // namespace ccd
