// The ways a terminal can show a picture; automatic: the best one the
// terminal speaks.
#pragma once

#include <string_view>

namespace ccd {

enum class TerminalForm { automatic, kitty, iterm, sixel, symbols };

// The forms that can be asked for, by their names as --terminal takes them.
struct NamedTerminalForm {
  std::string_view name;
  TerminalForm form;
};
inline constexpr NamedTerminalForm kNamedTerminalForms[] = {
    {"kitty", TerminalForm::kitty},
    {"iterm", TerminalForm::iterm},
    {"sixel", TerminalForm::sixel},
    {"symbols", TerminalForm::symbols}};

}  // namespace ccd
