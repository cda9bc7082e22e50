#include "host/native/run_host.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <utility>

#include "host/common/host_keyboard.h"
#include "host/common/kind_note.h"
#include "host/common/mode_notice.h"
#include "host/native/display_choice.h"
#include "host/native/host_files.h"
#include "host/native/host_notes.h"
#include "host/native/host_options.h"
#include "host/native/run_screen.h"
#include "host/native/search_places.h"
#include "host/native/searching_files.h"
#include "pc/machine/machine.h"
#include "picture_files/picture_export.h"
#include "picture_files/png_text.h"
#include "picture_files/snapshot_series.h"
#include "support/escaped_message.h"

namespace ccd {

namespace {

constexpr int kBadOptionStatus = 2;
constexpr int kExportFailedStatus = 2;
constexpr int kSnapshotFailedStatus = 2;

// An existing file is kept unless the command line asks for it to go.
std::string export_failure(const std::string& program,
                           const std::filesystem::path& path,
                           const Failure& failure) {
  const char* remedy = failure.kind == FailureKind::file_exists
                           ? " (--export-force replaces it)"
                           : "";
  return program + ": cannot export the picture to '" + path.string() +
         "': " + failure.reason + remedy;
}

// Where a run writes: the text screen to screen, live when that is a
// terminal, and the host's messages to messages.
struct RunOutput {
  StandardStream& screen;
  bool screen_is_terminal;
  StandardStream& messages;
};

// The emulated PC of one run and the host's hooks into it.
class HostedRun final : public LoadedPictureSink {
 public:
  HostedRun(const HostOptions& options, std::string_view program,
            std::unique_ptr<RunScreen> run_screen, const RunOutput& output,
            PictureExport* picture_export,
            std::optional<SnapshotSeries> snapshots)
      : screen_(output.screen),
        messages_(output.messages),
        program_(program),
        export_(picture_export),
        snapshots_(std::move(snapshots)),
        files_(host_files_, SearchingFileSystem::TableSource([] {
                 return program_file_places(search_places_here());
               }),
               [this](const FilePlaces& places) {
                 notes_.push_back(missing_file_note(program_, places));
               }),
        notice_(program),
        machine_(keyboard_, files_, this),
        run_screen_(std::move(run_screen)),
        display_(run_screen_->display()),
        console_output_(run_screen_->show_console(
            machine_.console(), output.screen, output.screen_is_terminal)),
        keyboard_(options.keys, display_, machine_.video(),
                  [this] { before_wait(); }) {
    // --kind=name: the kind the file's own name gives, as the program
    // judges it.
    if (options.kind == "name")
      machine_.pc().kind_by_own_name = true;
    else
      machine_.pc().kind_name = options.kind;
    machine_.video().add_before_mode_listener(
        [this](uint8_t) { console_output_.before_mode_set(); });
    machine_.video().add_mode_listener(
        [this](const ModeInfo& mode) { after_mode_set(mode); });
  }
  HostedRun(const HostedRun&) = delete;
  HostedRun& operator=(const HostedRun&) = delete;

  int run(const ProgramEntry& entry,
          const std::vector<std::string>& program_args) {
    const int status =
        call_program(entry, program_, program_args, machine_.pc());
    console_output_.finish();
    display_.finish();
    for (const std::string& note : display_.notes())
      notes_.push_back(display_note(program_, note));
    if (const Done written = screen_.written(); !written)
      write_escaped_line(messages_,
                         program_ + ": cannot write the text screen to " +
                             screen_.name() + ": " + written.reason());
    if (no_file_name_ && !left_text_screen_)
      notes_.push_back(no_file_note(program_));
    if (layout_.wide && layout_.mode_from_config && graphics_mode_ &&
        graphics_mode_->width < 800)
      notes_.push_back(small_mode_note(program_, *graphics_mode_));
    for (const std::string& note : notes_) write_escaped_line(messages_, note);
    return status;
  }

  // A message for the user: at once, or, while the display holds the
  // terminal (where the run's screen would cover it), after the run.
  void tell(const std::string& message) {
    if (run_screen_->holds_terminal())
      notes_.push_back(message);
    else
      write_escaped_line(messages_, message);
  }
  // No picture file name: if the program only showed its usage, say where
  // to read on once the run is over.
  void check_no_file_name() { no_file_name_ = true; }

  // Whether the program left the text screen for its graphics screen.
  bool left_text_screen() const { return left_text_screen_; }
  // Whether the run was shown on no screen at all.
  bool shows_nothing() const { return display_.shows_nothing(); }
  // Whether a snapshot could not be written, which ended the series.
  bool snapshot_failed() const { return snapshots_ && snapshots_->ended(); }

 private:
  // The program waits for a key: record and show what it has drawn.
  void before_wait() {
    console_output_.before_key_wait();
    if (snapshots_ && machine_.video().mode_set()) take_snapshot();
    display_.present(machine_.video());
  }

  // The first snapshot that cannot be written ends the series, with one
  // message; the run goes on, and ends with the host's failure status.
  void take_snapshot() {
    if (snapshots_->ended()) return;
    const int number = snapshots_->taken();
    const Done taken = snapshots_->take(machine_.video());
    if (taken) return;
    tell(program_ + ": cannot write the snapshot " +
         snapshots_->path_of(number).string() + ": " + taken.reason() +
         "; the series ends here");
  }

  // A long name that the name test cut: noted after the run, below the
  // text screen, which a live text screen would otherwise draw over.
  void kind_judged(const KindJudgement& judgement) override {
    if (auto note = long_name_note(program_, judgement))
      notes_.push_back(std::move(*note));
  }

  // The 800 layout in the mode special.cfg names: noted after the run if
  // the mode is smaller.
  void layout_chosen(const ScreenLayout& layout) override { layout_ = layout; }

  bool wants_pixels() const override { return export_ != nullptr; }

  // Pictures of the screen carry some of the texts from now on; the export
  // carries them all, and a failed export ends the run.
  void picture_loaded(GreyPicture picture,
                      const std::vector<PictureText>& texts) override {
    const std::vector<PictureText> shown = screen_texts(texts);
    if (snapshots_) snapshots_->describe(shown);
    display_.describe(shown);
    if (!export_) return;
    const Done written = export_->write(std::move(picture), texts);
    if (written) return;
    tell(export_failure(program_, export_->name(), written.failure()));
    throw ProcessExit{kExportFailedStatus};
  }

  void picture_named(const PictureName& name) override {
    display_.name_picture(name);
  }

  void after_mode_set(const ModeInfo& mode) {
    if (!mode.text) left_text_screen_ = true;
    if (mode.graphics) graphics_mode_ = mode;
    if (const auto notice = notice_.after_mode_set(mode)) tell(*notice);
  }

  const StandardStream& screen_;
  StandardStream& messages_;
  std::string program_;
  PictureExport* export_;  // null: no export
  std::optional<SnapshotSeries> snapshots_;
  HostFileSystem host_files_;
  SearchingFileSystem files_;
  std::vector<std::string> notes_;  // written after the text screen
  bool left_text_screen_ = false;
  bool no_file_name_ = false;
  ScreenLayout layout_;
  std::optional<ModeInfo> graphics_mode_;  // the last one set
  UnusableModeNotice notice_;
  Machine machine_;  // keyboard_ is built after it, on its video adapter
  // The screen shows the machine's console: built after the machine, gone
  // before it.
  std::unique_ptr<RunScreen> run_screen_;
  HostDisplay& display_;
  ConsoleOutput& console_output_;
  HostKeyboard keyboard_;
};

int refuse(const HostInfo& info, StandardStream& err,
           const std::string& error) {
  const std::string program(info.program);
  write_escaped_line(err, program + ": " + error);
  write_escaped_line(err, "Try '" + program + " --help'.");
  return kBadOptionStatus;
}

int refuse_export(const HostInfo& info, StandardStream& err,
                  const std::string& path, const Failure& failure) {
  write_escaped_line(err,
                     export_failure(std::string(info.program), path, failure));
  return kExportFailedStatus;
}

// What the command line leaves a user to know before the program runs.
void add_word_notes(const HostOptions& options, const HostInfo& info,
                    HostedRun& hosted) {
  if (options.program_args.empty())
    hosted.check_no_file_name();
  else if (!options.late_options.empty())
    hosted.tell(late_options_note(info.program, options.late_options));
}

// The process's streams, and the same written through the checked rule.
struct HostOutput {
  const HostStreams& streams;
  StandardStream& out;
  StandardStream& err;
};

// --help and --version: the text, or a message when it cannot be written.
int show(const HostInfo& info, const HostOutput& output,
         std::string_view text) {
  output.out.write(text);
  tell_lost_output(output.err, info.program, output.out);
  return 0;
}

int run_with(const std::vector<std::string>& words, const HostInfo& info,
             const ProgramEntry& entry, const HostOutput& output) {
  const HostStreams& streams = output.streams;
  StandardStream& err = output.err;
  const ParsedOptions parsed = parse_host_options(words);
  if (!parsed) return refuse(info, err, parsed.reason());
  const HostOptions& options = *parsed;
  if (options.help) return show(info, output, host_usage(info.program));
  if (options.version)
    return show(info, output, std::string(info.version_line) + "\n");
  // The export's place is found first, so that a refusal changes nothing.
  std::optional<PictureExport> picture_export;
  if (!options.export_path.empty()) {
    Outcome<PictureExport> claimed = PictureExport::claim(
        options.export_path, options.export_force, fileno(streams.out));
    if (!claimed)
      return refuse_export(info, err, options.export_path, claimed.failure());
    picture_export.emplace(claimed.take());
  }
  // A picture on standard output ("-", or /dev/stdout) keeps it to itself:
  // the text screen goes to standard error instead.
  const bool picture_on_out =
      picture_export && picture_export->writes_into(fileno(streams.out));
  HostStreams run_streams = streams;
  if (picture_on_out) {
    run_streams.out = streams.err;
    run_streams.out_is_terminal = isatty(fileno(streams.err)) == 1;
  }
  const RunOutput run_output{picture_on_out ? err : output.out,
                             run_streams.out_is_terminal, err};
  UnshownReasons unshown;
  Outcome<std::unique_ptr<RunScreen>> opened =
      open_display(options, window_title(info.program, options.program_args),
                   run_streams, err, unshown);
  if (!opened) return refuse(info, err, opened.reason());
  std::optional<SnapshotSeries> snapshots;
  if (!options.snapshot_dir.empty()) {
    Outcome<SnapshotSeries> series = SnapshotSeries::open(options.snapshot_dir);
    if (!series)
      return refuse(info, err, "option '--snapshot': " + series.reason());
    snapshots.emplace(series.take());
  }

  HostedRun hosted(options, info.program, opened.take(), run_output,
                   picture_export ? &*picture_export : nullptr,
                   std::move(snapshots));
  add_word_notes(options, info, hosted);
  const int status = hosted.run(entry, options.program_args);
  // A run that fell back to no screen should not pass without a word.
  if (options.display == DisplayChoice::automatic && hosted.shows_nothing() &&
      options.snapshot_dir.empty() && options.export_path.empty() &&
      hosted.left_text_screen())
    write_escaped_line(err, headless_note(info.program, unshown.window,
                                          unshown.terminal, unshown.remedy));
  return hosted.snapshot_failed() ? kSnapshotFailedStatus : status;
}

}  // namespace

int run_host(const std::vector<std::string>& words, const HostInfo& info,
             const ProgramEntry& entry, const HostStreams& streams) {
  StandardStream out(streams.out, "standard output");
  StandardStream err(streams.err, "standard error");
  return status_after_output(run_with(words, info, entry, {streams, out, err}),
                             out, err);
}

}  // namespace ccd
