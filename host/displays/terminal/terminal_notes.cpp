/*
 * Builds the sentences that tell a user why a picture may be missing, shrunk or sized differently
 * than expected. The functions only put words together from the values passed in: they query no
 * terminal, print nothing and keep no state. The note on a form that was asked for first looks for
 * evidence against that form and exists only if there is some. The other three compare nothing
 * themselves, so the caller must have found that their case applies.
 */
#include "host/displays/terminal/terminal_notes.h"

#include <string_view>

namespace ccd {

namespace {

std::string size_words(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The option that asks for the form.
std::string option_of(TerminalForm form) {
  // The table has no entry for automatic, which therefore gets the bare option name below.
  for (const auto& [name, named_form] : kNamedTerminalForms)
    if (named_form == form) return "--terminal=" + std::string(name);
  return "--terminal";
}

// What speaks against the form asked for; empty where nothing does.
std::string answer_against(TerminalForm asked, const TerminalAnswers& answers,
                           bool iterm_known) {
  // An empty result means no objection, and the caller tests for just that.
  switch (asked) {
    case TerminalForm::sixel:
      // Silence proves nothing: without an answer the missing sixel flag is no evidence, so no
      // objection is raised.
      if (answers.answered && !answers.sixel)
        return "the terminal's device attributes (" + answers.attributes +
               ") do not include sixel graphics (4)";
      break;
    case TerminalForm::kitty:
      if (answers.answered && !answers.kitty)
        return "the terminal did not answer kitty's graphics query (it "
               "answered the device attributes asked after it)";
      break;
    case TerminalForm::iterm:
      // This form is judged by the environment alone; the terminal's answers play no part.
      if (!iterm_known)
        return "nothing in the environment (TERM, TERM_PROGRAM and the like, "
               "as libchafa reads them) names a terminal that shows them";
      break;
    case TerminalForm::automatic:
    case TerminalForm::symbols:
      break;
  }
  return {};
}

// What a form draws, in words: "sixels", "kitty images", ...
std::string_view form_words(TerminalForm form) {
  // The views returned are of string literals, so they stay valid after the call.
  switch (form) {
    case TerminalForm::kitty:
      return "kitty images";
    case TerminalForm::iterm:
      return "iTerm2 images";
    case TerminalForm::sixel:
      return "sixels";
    case TerminalForm::automatic:
    case TerminalForm::symbols:
      break;
  }
  return "symbols";
}

}  // namespace

std::optional<std::string> unspoken_form_note(TerminalForm asked,
                                              const TerminalAnswers& answers,
                                              bool iterm_known,
                                              TerminalForm default_form) {
  const std::string against = answer_against(asked, answers, iterm_known);
  // Automatic and symbols end here, as nothing is ever held against them.
  if (against.empty()) return std::nullopt;
  std::string note = option_of(asked) + " sent " +
                     std::string(form_words(asked)) + ", but " + against +
                     ", so it may have shown no picture; left to the "
                     "default, the run would have drawn " +
                     std::string(form_words(default_form));
  // The default can be the very form the answers speak against. With sixel for both, the note ends
  // "would have drawn sixels too, as the environment names...", so that the default isn't offered
  // as a way out.
  if (default_form == asked)
    note += " too, as the environment names a terminal that shows them";
  return note;
}

std::string image_limit_note(ImageLimit limit, int screen_w, int screen_h,
                             int image_w, int image_h) {
  return "the terminal draws sixel images of at most " +
         size_words(limit.width, limit.height) + " pixels, less than the " +
         size_words(screen_w, screen_h) +
         " of the screen, so the picture was shrunk to " +
         size_words(image_w, image_h) +
         "; xterm's limit is its resource maxGraphicSize, raised for "
         "instance with xterm -xrm 'XTerm*maxGraphicSize: 2000x2000'";
}

std::string guessed_cells_note(int cell_w, int cell_h) {
  return "the terminal told no size in pixels, so the picture was sized for "
         "cells of " +
         size_words(cell_w, cell_h) +
         " pixels, which may not be the terminal's; --terminal=symbols fits "
         "the cells whatever their size";
}

std::string cell_budget_note(TerminalSize terminal,
                             const PictureLayout& layout) {
  // Three sizes appear in turn: the cells the terminal tells, the budget, and the cells the layout
  // ended up with.
  return "the terminal tells " + size_words(terminal.columns, terminal.rows) +
         " cells, more than a picture of symbols is drawn on (" +
         size_words(kFrameCellBudget.columns, kFrameCellBudget.rows) +
         " at most, the cells of a 4K screen in a 6 x 10 font), so the "
         "picture took " +
         size_words(layout.columns, layout.rows) + " cells";
}

}  // namespace ccd
