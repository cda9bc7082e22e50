#include "host/web/run_web.h"

#include <optional>

#include "host/common/host_keyboard.h"
#include "host/common/host_message.h"
#include "host/common/key_names.h"
#include "host/common/mode_notice.h"
#include "host/web/page_calls.h"
#include "host/web/web_console.h"
#include "host/web/web_display.h"
#include "pc/machine/call_main.h"
#include "pc/machine/platform.h"

namespace ccd {

namespace {

constexpr int kBadKeysStatus = 2;

class WebRun {
 public:
  WebRun(std::string_view program, std::vector<PcKey> keys, WebFiles& files)
      : files_(files),
        notice_(program),
        keyboard_(std::move(keys), display_, video_,
                  [this] { before_wait(); }) {
    video_.set_before_mode_listener(
        [this](uint8_t) { show_console(console_); });
    video_.set_mode_listener(
        [this](const ModeInfo& mode) { after_mode_set(mode); });
  }

  int run(const ProgramEntry& entry, std::vector<std::string> argv_words) {
    Platform pc{console_, video_, keyboard_, files_};
    const int status =
        call_main(std::move(argv_words),
                  [&](int argc, char** argv) { return entry(argc, argv, pc); });
    show_console(console_);
    return status;
  }

 private:
  void before_wait() {
    show_console(console_);
    display_.present(video_);
  }

  void after_mode_set(const ModeInfo& mode) {
    blank_on_text_mode(console_, mode);
    if (const auto notice = notice_.after_mode_set(mode)) page_notice(*notice);
  }

  WebFiles& files_;
  TextConsole console_;
  VideoAdapter video_;
  WebDisplay display_;
  UnusableModeNotice notice_;
  HostKeyboard keyboard_;
};

}  // namespace

int run_web(const HostInfo& info, const ProgramEntry& entry, WebFiles& files,
            const std::vector<std::string>& program_args,
            std::string_view keys) {
  std::string_view unknown;
  std::optional<std::vector<PcKey>> scripted = keys_from_list(keys, &unknown);
  if (!scripted) {
    page_notice(std::string(info.program) + ": unknown key '" +
                escape_control_bytes(unknown) + "' in the keys to type");
    return kBadKeysStatus;
  }
  send_text_colours();
  std::vector<std::string> argv_words{std::string(info.program)};
  argv_words.insert(argv_words.end(), program_args.begin(), program_args.end());
  WebRun hosted(info.program, std::move(*scripted), files);
  return hosted.run(entry, std::move(argv_words));
}

}  // namespace ccd
