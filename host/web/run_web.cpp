/*
 * Runs one program on an emulated PC and passes what it shows on to the page. The key list is
 * parsed first, so a bad name ends the run before a machine exists. WebRun then hooks itself into
 * the machine: the keyboard's callback and two mode listeners push the text screen, the screen
 * words and the graphics to the page while the program runs.
 */
#include "host/web/run_web.h"

#include <optional>
#include <string>
#include <vector>

#include "host/common/host_keyboard.h"
#include "host/common/key_names.h"
#include "host/common/kind_note.h"
#include "host/common/mode_notice.h"
#include "host/common/screen_words.h"
#include "host/web/page_calls.h"
#include "host/web/web_console.h"
#include "host/web/web_display.h"
#include "pc/machine/machine.h"
#include "support/escaped_message.h"

namespace ccd {

namespace {

constexpr int kBadKeysStatus = 2;

// The emulated PC of one run in the page, and what the page is told of it.
class WebRun final : public LoadedPictureSink {
 public:
  // Members are built in declaration order: machine_ is handed keyboard_ before that is
  // constructed, and keyboard_ in turn needs machine_.video(), so their order matters.
  WebRun(std::string_view program, std::vector<PcKey> keys, WebFiles& files)
      : program_(program),
        files_(files),
        notice_(program),
        machine_(keyboard_, files_, this),
        keyboard_(std::move(keys), display_, machine_.video(),
                  [this] { before_wait(); }) {
    // Text written since the last key wait reaches the page here, before the mode changes.
    machine_.video().add_before_mode_listener(
        [this](uint8_t) { show_console(machine_.console()); });
    machine_.video().add_mode_listener(
        [this](const ModeInfo& mode) { after_mode_set(mode); });
    machine_.pc().text_sink = &words_;
  }

  int run(const ProgramEntry& entry,
          const std::vector<std::string>& program_args) {
    const int status =
        call_program(entry, program_, program_args, machine_.pc());
    // Shows what the program wrote after its last key wait; no callback would send it.
    show_console(machine_.console());
    return status;
  }

 private:
  // The page has no options: a shorter name is what helps there.
  void kind_judged(const KindJudgement& judgement) override {
    if (auto note =
            long_name_note(program_, judgement, KindRemedy::shorter_name))
      page_notice(escape_control_bytes(*note));
  }
  // Only the kind judgement is used here, so pixels are declined and picture_loaded stays empty.
  bool wants_pixels() const override { return false; }
  void picture_loaded(GreyPicture, const std::vector<PictureText>&) override {}

  void before_wait() {
    show_console(machine_.console());
    page_show_screen_text(words_.words());
    display_.present(machine_.video());
  }

  void after_mode_set(const ModeInfo& mode) {
    words_.screen_cleared();  // every mode set clears the screen
    if (const auto notice = notice_.after_mode_set(mode)) page_notice(*notice);
  }

  std::string program_;
  WebFiles& files_;
  WebDisplay display_;
  UnusableModeNotice notice_;
  ScreenWords words_;
  Machine machine_;  // keyboard_ is built after it, on its video adapter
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
  // Sent before the run starts, so the first text screen already has its colours.
  send_text_colours();
  WebRun hosted(info.program, std::move(*scripted), files);
  return hosted.run(entry, program_args);
}

}  // namespace ccd
