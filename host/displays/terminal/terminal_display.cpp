#include "host/displays/terminal/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "host/common/display_input.h"
#include "host/common/terminal_streams.h"
#include "host/displays/terminal/chafa_library.h"
#include "host/displays/terminal/picture_painter.h"
#include "host/displays/terminal/sixel_image.h"
#include "host/displays/terminal/terminal_answers.h"
#include "host/displays/terminal/terminal_guard.h"
#include "host/displays/terminal/terminal_keys.h"
#include "host/displays/terminal/terminal_notes.h"
#include "pc/keyboard/scan_codes.h"
#include "pc/video/video_adapter.h"
#include "picture_files/screenshot.h"
#include "support/escaped_message.h"

namespace ccd {

namespace {

// How long the rest of a key's sequence may take to arrive: longer than a
// terminal or a network splits one, shorter than a person types.
constexpr int kSequenceWaitMs = 50;

// What was last sent to the terminal, to send a frame only when it changed.
struct ShownFrame {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;
  Palette palette{};

  bool same_as(const VideoAdapter& video) const {
    return width == video.width() && height == video.height() &&
           palette == video.palette() && pixels == video.pixels();
  }
  void take(const VideoAdapter& video) {
    width = video.width();
    height = video.height();
    pixels = video.pixels();
    palette = video.palette();
  }
};

TerminalSize terminal_size(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
      size.ws_row == 0)
    return {80, 24, 0, 0};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

bool shows_graphics(const VideoAdapter& video) {
  return video.mode_set() && !video.mode().text;
}

// What the terminal said at the start, and the keys typed while it was
// asked.
struct AskedTerminal {
  TerminalAnswers answers;
  std::string typed;
};

class PictureTerminal final : public TerminalDisplay {
 public:
  PictureTerminal(const TerminalRequest& request,
                  std::unique_ptr<TerminalGuard> guard,
                  std::unique_ptr<PicturePainter> painter,
                  const AskedTerminal& asked)
      : request_(request),
        out_fd_(::fileno(request.out)),
        guard_(std::move(guard)),
        painter_(std::move(painter)),
        input_(save_screenshot,
               [this](const std::string& line) { tell(line); }) {
    if (painter_->form() == TerminalForm::sixel)
      image_limit_ = asked.answers.sixel_limit;
    if (auto note = unspoken_form_note(request.form, asked.answers,
                                       painter_->iterm_known(),
                                       painter_->default_form()))
      notes_.push_back(std::move(*note));
    std::vector<PcKey> keys;
    parser_.feed(asked.typed, keys);
    take_keys(keys);
  }
  ~PictureTerminal() override { finish(); }

  void present(const VideoAdapter& video) override;
  std::optional<PcKey> wait_key(const VideoAdapter& video) override;
  void set_console_switch(
      std::function<void(ConsoleState)> switch_console) override {
    switch_console_ = std::move(switch_console);
  }
  void finish() override;
  void keep_text_screen(std::string_view plain) override {
    if (guard_) guard_->set_parting_text(plain);
  }
  void describe(const std::vector<PictureText>& texts) override {
    input_.describe(texts);
  }
  std::vector<std::string> notes() const override;

 private:
  void show_text_screen();
  void show_console();
  void show_picture_screen();
  void draw(const VideoAdapter& video);
  void write(const std::string& bytes);
  void tell(const std::string& message);
  bool read_input(const VideoAdapter& video);
  bool take_waiting_keys();
  void take_keys(const std::vector<PcKey>& keys);
  void note_how_drawn(const VideoAdapter& video, TerminalSize size,
                      const PictureLayout& layout);

  TerminalRequest request_;
  int out_fd_;
  std::unique_ptr<TerminalGuard> guard_;
  std::unique_ptr<PicturePainter> painter_;
  std::function<void(ConsoleState)> switch_console_;
  bool console_disturbed_ = false;  // the shell wrote while we were stopped
  TerminalKeyParser parser_;
  DisplayInput input_;
  ShownFrame shown_;
  bool frame_shown_ = false;
  TerminalSize drawn_size_{};
  PictureLayout drawn_layout_{};
  bool closed_ = false;
  ImageLimit image_limit_;  // sixels: the largest the terminal draws, as told
  std::vector<std::string> notes_;  // told after the run
  bool limit_noted_ = false;
  bool cells_noted_ = false;
  // Symbols: the last frame the cell budget drew smaller than it fits.
  std::optional<std::string> budget_note_;
};

void PictureTerminal::present(const VideoAdapter& video) {
  if (!guard_) return;
  if (guard_->drain_wakeups()) {  // resized or continued: draw afresh
    frame_shown_ = false;
    drawn_layout_ = {};
  }
  if (guard_->take_continued()) {
    console_disturbed_ = true;
    if (!guard_->on_picture_screen()) show_console();
  }
  if (!shows_graphics(video)) {
    show_text_screen();
    return;
  }
  show_picture_screen();
  // Keys typed ahead change the screen again at once: only the screen the
  // last of them leaves is drawn.
  if (take_waiting_keys()) return;
  if (frame_shown_ && shown_.same_as(video) &&
      terminal_size(out_fd_) == drawn_size_)
    return;
  draw(video);
}

std::optional<PcKey> PictureTerminal::wait_key(const VideoAdapter& video) {
  for (;;) {
    present(video);  // once no key waits any more
    if (const auto key = input_.next_key(video)) return key;
    if (closed_ || !guard_ || !read_input(video)) return std::nullopt;
  }
}

// The user's own screen back, the text screen below its last line.
void PictureTerminal::finish() {
  if (!guard_) return;
  std::fflush(request_.out);
  guard_->give_back();
  guard_.reset();
}

// The text console on the run's screen again, drawn over the picture.
void PictureTerminal::show_text_screen() {
  if (!guard_->on_picture_screen()) return;
  write(painter_->erase() + "\x1b[0m\x1b[2J");
  guard_->show_picture_screen(false);
  frame_shown_ = false;
  console_disturbed_ = true;
  show_console();
}

void PictureTerminal::show_console() {
  const ConsoleState state =
      console_disturbed_ ? ConsoleState::shown_afresh : ConsoleState::shown;
  console_disturbed_ = false;
  if (switch_console_) switch_console_(state);
}

void PictureTerminal::show_picture_screen() {
  if (guard_->on_picture_screen()) return;
  if (switch_console_) switch_console_(ConsoleState::covered);
  std::fflush(request_.out);
  guard_->show_picture_screen(true);
  frame_shown_ = false;
  drawn_layout_ = {};
}

void PictureTerminal::draw(const VideoAdapter& video) {
  const TerminalSize size = terminal_size(out_fd_);
  const PictureLayout layout = lay_out_picture(
      video.width(), video.height(), size, painter_->form(),
      painter_->default_cell_width(), painter_->default_cell_height(),
      sixel_frame_limit(image_limit_));
  note_how_drawn(video, size, layout);
  std::string bytes;
  // A new place or size leaves parts of the old picture: clear them.
  if (!(layout == drawn_layout_)) bytes = "\x1b[0m\x1b[2J";
  bytes += painter_->paint(video, layout);
  write(bytes);
  shown_.take(video);
  frame_shown_ = true;
  drawn_size_ = size;
  drawn_layout_ = layout;
}

std::vector<std::string> PictureTerminal::notes() const {
  std::vector<std::string> notes = notes_;
  if (budget_note_) notes.push_back(*budget_note_);
  return notes;
}

// Once each: a picture shrunk only by the terminal's image limit, and a
// pixel form drawn in cells of a size the terminal did not tell; for the
// last frame of symbols, that the cell budget bounded it.
void PictureTerminal::note_how_drawn(const VideoAdapter& video,
                                     TerminalSize size,
                                     const PictureLayout& layout) {
  if (layout.cut_to_budget) budget_note_ = cell_budget_note(size, layout);
  if (painter_->form() == TerminalForm::symbols || layout.columns <= 0) return;
  if (!cells_noted_ && !pixel_size_known(size)) {
    cells_noted_ = true;
    notes_.push_back(guessed_cells_note(layout.cell_width, layout.cell_height));
  }
  if (limit_noted_ || layout.scale != 0 || image_limit_ == ImageLimit{}) return;
  const PictureLayout unlimited = lay_out_picture(
      video.width(), video.height(), size, painter_->form(),
      painter_->default_cell_width(), painter_->default_cell_height());
  if (unlimited.scale == 0) return;  // the terminal's cells shrink it too
  limit_noted_ = true;
  notes_.push_back(image_limit_note(image_limit_, video.width(), video.height(),
                                    layout.image_width, layout.image_height));
}

void PictureTerminal::write(const std::string& bytes) {
  // A terminal that went away is no reason to stop the program.
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), request_.out) != bytes.size())
    std::clearerr(request_.out);
  std::fflush(request_.out);
}

// A message on the free last row of the picture screen; on the error
// stream as well when that is not this terminal. Escaped on both.
void PictureTerminal::tell(const std::string& message) {
  if (guard_ && guard_->on_picture_screen()) {
    const TerminalSize size = terminal_size(out_fd_);
    write("\x1b[" + std::to_string(size.rows) + ";1H\x1b[0m\x1b[2K" +
          escape_control_bytes(message).substr(
              0, static_cast<size_t>(size.columns)));
  }
  if (request_.err && !::isatty(::fileno(request_.err)))
    write_escaped_line(request_.err, message);
}

// Waits for input or a change of the terminal's size. False when the
// terminal has no more keys to give (hung up, or its input ended).
bool PictureTerminal::read_input(const VideoAdapter& video) {
  pollfd watched[2] = {{request_.in_fd, POLLIN, 0},
                       {guard_->wakeup_fd(), POLLIN, 0}};
  const int timeout = parser_.waiting() ? kSequenceWaitMs : -1;
  const int ready = ::poll(watched, 2, timeout);
  if (ready < 0) return errno == EINTR;
  std::vector<PcKey> keys;
  if (ready == 0) {
    parser_.flush(keys);
    take_keys(keys);
    return true;
  }
  if (watched[1].revents & POLLIN) present(video);
  if (watched[0].revents & POLLIN) {
    char bytes[4096];
    const ssize_t got = ::read(request_.in_fd, bytes, sizeof bytes);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) {  // hung up
      closed_ = true;
      return false;
    }
    parser_.feed(std::string_view(bytes, static_cast<size_t>(got)), keys);
    take_keys(keys);
    return true;
  }
  if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    closed_ = true;
    return false;
  }
  return true;
}

// Reads what the terminal has sent already, without waiting; true when a
// key for the program is queued.
bool PictureTerminal::take_waiting_keys() {
  pollfd watched{request_.in_fd, POLLIN, 0};
  while (!input_.has_key() && !closed_ && ::poll(&watched, 1, 0) == 1 &&
         (watched.revents & POLLIN)) {
    char bytes[4096];
    const ssize_t got = ::read(request_.in_fd, bytes, sizeof bytes);
    if (got <= 0) break;  // an end is found by the wait for a key
    std::vector<PcKey> keys;
    parser_.feed(std::string_view(bytes, static_cast<size_t>(got)), keys);
    take_keys(keys);
  }
  return input_.has_key();
}

void PictureTerminal::take_keys(const std::vector<PcKey>& keys) {
  for (const PcKey& key : keys) {
    if (key.extended() && key.scan == scan::kF12)
      input_.add_screenshot();
    else
      input_.add_key(key);
  }
}

// The questions the form drawn needs answered: the sixel limit for sixels,
// and for a form asked for whether the terminal shows it (which the device
// attributes tell for sixels; iTerm2 images have no question).
TerminalQuestions questions_for(TerminalForm asked, TerminalForm drawn) {
  return {.kitty = asked == TerminalForm::kitty,
          .sixel_limit = drawn == TerminalForm::sixel};
}

// Asks the terminal, once it is in the run's modes (no echo of the
// answers), and waits for its answers.
AskedTerminal ask(const TerminalRequest& request, TerminalForm drawn) {
  AskedTerminal asked;
  const TerminalQuestions questions = questions_for(request.form, drawn);
  if (!questions.any()) return asked;
  const std::string bytes = question_bytes(questions);
  std::fwrite(bytes.data(), 1, bytes.size(), request.out);
  if (std::fflush(request.out) != 0) {
    std::clearerr(request.out);
    return asked;
  }
  asked.answers = await_answers(request.in_fd, kAnswerWaitMs, asked.typed);
  return asked;
}

}  // namespace

Outcome<std::unique_ptr<TerminalDisplay>> open_terminal_display(
    const TerminalRequest& request) {
  if (!not_a_terminal(request.in_fd, request.out).empty())
    return Failure{"keys and screen are not both a terminal"};
  const Outcome<const ChafaLibrary*> chafa = load_chafa();
  if (!chafa) return chafa.failure();
  Outcome<std::unique_ptr<PicturePainter>> painter = PicturePainter::open(
      **chafa, request.form, request.symbols, request.environment);
  if (!painter) return painter.failure();
  Outcome<std::unique_ptr<TerminalGuard>> guard =
      TerminalGuard::take(request.in_fd, ::fileno(request.out));
  if (!guard) return guard.failure();
  const AskedTerminal asked = ask(request, (*painter)->form());
  return std::unique_ptr<TerminalDisplay>(std::make_unique<PictureTerminal>(
      request, guard.take(), painter.take(), asked));
}

}  // namespace ccd
