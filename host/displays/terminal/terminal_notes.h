// What the terminal display tells after a run about how it drew: a form
// asked for that the terminal does not show, a picture shrunk to the
// terminal's sixel limit, cells whose size the terminal did not tell, and
// a picture of symbols cut to the budget of cells.
// Each note is one line without the program's name.
#pragma once

#include <optional>
#include <string>

#include "host/displays/terminal/picture_layout.h"
#include "host/displays/terminal/terminal_answers.h"
#include "host/displays/terminal/terminal_form.h"

namespace ccd {

// --terminal=asked where the terminal's answers (for iTerm2 images, which
// no question finds out, its environment) say it shows no such picture:
// which answer, and what the default form would have drawn. nullopt where
// nothing speaks against the form, or the terminal did not answer.
std::optional<std::string> unspoken_form_note(TerminalForm asked,
                                              const TerminalAnswers& answers,
                                              bool iterm_known,
                                              TerminalForm default_form);

// The sixel limit the terminal told is smaller than the screen at one to
// one, so the picture was shrunk to image_w x image_h: how to raise it.
std::string image_limit_note(ImageLimit limit, int screen_w, int screen_h,
                             int image_w, int image_h);

// The terminal told no pixel size: the picture was sized for cells of
// cell_w x cell_h.
std::string guessed_cells_note(int cell_w, int cell_h);

// A picture of symbols cut to the budget of cells on a terminal of the
// given size.
std::string cell_budget_note(TerminalSize terminal,
                             const PictureLayout& layout);

}  // namespace ccd
