#include "host/displays/terminal/terminal_answers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "host/displays/terminal/terminal_keys.h"

namespace ccd {

namespace {

constexpr char kEsc = 0x1B;
// The device attributes (DA1).
constexpr std::string_view kAskAttributes = "\x1b[c";
// kitty's graphics query: a one-pixel image to check, not to keep, under
// an id of our own, which the answer names.
constexpr std::string_view kAskKitty =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kKittyAnswerId = "i=31";
// XTSMGRAPHICS for the sixel geometry: the size allowed now, then the
// largest the terminal allows. xterm answers the first with its window's
// size where that is smaller than its limit, so a window that grows later
// would keep a frame small; the second is the limit itself.
constexpr std::string_view kAskSixelLimit = "\x1b[?2;1;0S\x1b[?2;4;0S";
constexpr std::string_view kCsiAnswer = "\x1b[?";
constexpr std::string_view kKittyAnswer = "\x1b_G";
constexpr std::string_view kStringEnd = "\x1b\\";
// XTSMGRAPHICS: the item and the status of an answer.
constexpr int kSixelGeometry = 2;
constexpr int kSuccess = 0;
constexpr int kLargestNumber = 1 << 20;

bool csi_parameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// "64;1;2" as numbers; an empty field is 0.
std::vector<int> numbers_of(std::string_view text) {
  std::vector<int> numbers{0};
  for (const char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (numbers.back() < kLargestNumber) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

std::string question_bytes(TerminalQuestions questions) {
  std::string bytes;
  if (questions.kitty) bytes += kAskKitty;
  if (questions.sixel_limit) bytes += kAskSixelLimit;
  bytes += kAskAttributes;
  return bytes;
}

void TerminalAnswerReader::feed(std::string_view bytes) {
  held_.append(bytes);
  std::string_view rest(held_);
  while (!rest.empty()) {
    const size_t escape = rest.find(kEsc);
    typed_.append(rest.substr(0, escape));
    if (escape == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(escape);
    // Sequences end where the key parser ends them, so that what is no
    // answer reaches it whole.
    const size_t length = escape_sequence_length(rest);
    if (length == 0) break;  // wait for the rest
    const std::string_view sequence = rest.substr(0, length);
    if (!take_answer(sequence)) typed_.append(sequence);
    rest.remove_prefix(length);
  }
  held_.erase(0, held_.size() - rest.size());
}

std::string TerminalAnswerReader::take_typed() {
  std::string typed = std::move(typed_) + held_;
  typed_.clear();
  held_.clear();
  return typed;
}

bool TerminalAnswerReader::take_answer(std::string_view sequence) {
  if (sequence.starts_with(kCsiAnswer)) {
    const char final = sequence.back();
    const std::string_view parameters = sequence.substr(
        kCsiAnswer.size(), sequence.size() - kCsiAnswer.size() - 1);
    if ((final != 'c' && final != 'S') ||
        !std::ranges::all_of(parameters, csi_parameter))
      return false;
    take_csi_answer(parameters, final);
    return true;
  }
  if (sequence.starts_with(kKittyAnswer) && sequence.ends_with(kStringEnd)) {
    const std::string_view control = sequence.substr(
        kKittyAnswer.size(),
        sequence.size() - kKittyAnswer.size() - kStringEnd.size());
    const std::string_view keys = control.substr(0, control.find(';'));
    for (size_t from = 0; from <= keys.size();) {
      const size_t comma = std::min(keys.find(',', from), keys.size());
      if (keys.substr(from, comma - from) == kKittyAnswerId)
        answers_.kitty = true;
      from = comma + 1;
    }
    return true;
  }
  return false;
}

void TerminalAnswerReader::take_csi_answer(std::string_view parameters,
                                           char final) {
  const std::vector<int> numbers = numbers_of(parameters);
  if (final == 'c') {
    answers_.answered = true;
    answers_.attributes = "?" + std::string(parameters);
    for (size_t i = 1; i < numbers.size(); ++i)  // the first is the model
      if (numbers[i] == 4) answers_.sixel = true;
    return;
  }
  if (numbers[0] != kSixelGeometry) return;
  // The first answer is the size allowed now, the second the largest,
  // which is the one kept when both are told.
  const bool largest = geometry_answers_++ > 0;
  if (numbers.size() < 4 || numbers[1] != kSuccess || numbers[2] <= 0 ||
      numbers[3] <= 0)
    return;
  if (largest || answers_.sixel_limit.width == 0)
    answers_.sixel_limit = {numbers[2], numbers[3]};
}

TerminalAnswers await_answers(int in_fd, int wait_ms, std::string& typed) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::milliseconds(wait_ms);
  TerminalAnswerReader reader;
  while (!reader.complete()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - Clock::now())
                          .count();
    if (left <= 0) break;
    pollfd watched{in_fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(watched.revents & POLLIN)) break;
    char bytes[4096];
    const ssize_t got = ::read(in_fd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // hung up: the wait for a key finds it
    reader.feed(std::string_view(bytes, static_cast<size_t>(got)));
  }
  typed += reader.take_typed();
  return reader.answers();
}

}  // namespace ccd
