// What a terminal says of itself when a run asks at its start: its device
// attributes (DA1, where sixel graphics are attribute 4), whether it
// answers kitty's graphics query, and the largest sixel image it draws
// (XTSMGRAPHICS). Terminals answer in the order they were asked, and every
// terminal in use answers DA1, so DA1 is asked last: once its answer is in,
// each question before it has been answered or never will be. A terminal
// that does not answer DA1 in time is taken as if nothing had been asked;
// answers that come later reach the key parser, which drops them.
#pragma once

#include <string>
#include <string_view>

#include "host/displays/terminal/picture_layout.h"

namespace ccd {

// How long a run waits for the answers: longer than a terminal takes over
// a slow network, short enough not to hold a start up for long where a
// terminal never answers.
inline constexpr int kAnswerWaitMs = 1000;

// What to ask besides the device attributes.
struct TerminalQuestions {
  bool kitty = false;        // kitty's graphics query
  bool sixel_limit = false;  // XTSMGRAPHICS, the current and largest size
  bool any() const { return kitty || sixel_limit; }
};

struct TerminalAnswers {
  bool answered = false;   // the device attributes came in time
  std::string attributes;  // their parameters as sent, "?64;1;2;6;22"
  bool sixel = false;      // attribute 4 among them
  bool kitty = false;      // the kitty graphics query was answered
  ImageLimit sixel_limit;  // 0 x 0 where none was told
};

// The bytes that ask the questions, the device attributes last.
std::string question_bytes(TerminalQuestions questions);

// Sorts the bytes a terminal sends while a run waits for its answers: the
// answers are taken in, everything else (keys typed meanwhile) kept in
// order for the key parser.
class TerminalAnswerReader {
 public:
  void feed(std::string_view bytes);
  // The device attributes came: no more answers to wait for.
  bool complete() const { return answers_.answered; }
  const TerminalAnswers& answers() const { return answers_; }
  // The bytes that were no answer, a sequence left unfinished included.
  std::string take_typed();

 private:
  // Takes in the answer that sequence, one escape sequence whole, is;
  // false when it is none.
  bool take_answer(std::string_view sequence);
  void take_csi_answer(std::string_view parameters, char final);

  std::string held_;   // the start of an answer not yet whole
  std::string typed_;  // bytes for the key parser
  TerminalAnswers answers_;
  int geometry_answers_ = 0;  // XTSMGRAPHICS sixel answers so far
};

// Reads in_fd's terminal for up to wait_ms, once the questions were sent,
// until the device attributes come; the keys typed meanwhile are appended
// to typed.
TerminalAnswers await_answers(int in_fd, int wait_ms, std::string& typed);

}  // namespace ccd
