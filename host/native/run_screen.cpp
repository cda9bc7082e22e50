/*
 * Pairs a display that leaves the terminal alone with a console output that is built later, once
 * the run's console exists.
 */
#include "host/native/run_screen.h"

#include <optional>
#include <utility>

namespace ccd {

namespace {

class OwnDisplayScreen final : public RunScreen {
 public:
  explicit OwnDisplayScreen(std::unique_ptr<HostDisplay> display)
      : display_(std::move(display)) {}

  HostDisplay& display() override { return *display_; }
  ConsoleOutput& show_console(TextConsole& console, StandardStream& out,
                              bool live) override {
    // A second call would destroy the first output and leave references to it dangling.
    return output_.emplace(console, out, live);
  }
  // With false, HostedRun::tell writes messages at once instead of after the run.
  bool holds_terminal() const override { return false; }

 private:
  std::unique_ptr<HostDisplay> display_;
  std::optional<ConsoleOutput> output_;  // destroyed before the display
};

}  // namespace

std::unique_ptr<RunScreen> own_display_screen(
    std::unique_ptr<HostDisplay> display) {
  return std::make_unique<OwnDisplayScreen>(std::move(display));
}

}  // namespace ccd
