#include "host/native/terminal_session.h"

#include <optional>
#include <string_view>
#include <utility>

namespace ccd {

namespace {

class TerminalSession final : public RunScreen {
 public:
  explicit TerminalSession(std::unique_ptr<TerminalDisplay> display)
      : display_(std::move(display)) {}
  ~TerminalSession() override { display_->set_console_switch(nullptr); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  HostDisplay& display() override { return *display_; }

  // The console draws only while the display lets it, and hands the
  // display every text screen it may have to print at the end.
  ConsoleOutput& show_console(TextConsole& console, StandardStream& out,
                              bool live) override {
    ConsoleOutput& output = output_.emplace(console, out, live);
    display_->set_console_switch([&output](ConsoleState state) {
      output.set_live(state != ConsoleState::covered,
                      state == ConsoleState::shown_afresh);
    });
    output.keep_plain_text(
        [this](std::string_view plain) { display_->keep_text_screen(plain); });
    return output;
  }

  bool holds_terminal() const override { return true; }

 private:
  std::unique_ptr<TerminalDisplay> display_;
  std::optional<ConsoleOutput> output_;  // destroyed before the display
};

}  // namespace

std::unique_ptr<RunScreen> terminal_session(
    std::unique_ptr<TerminalDisplay> display) {
  return std::make_unique<TerminalSession>(std::move(display));
}

}  // namespace ccd
