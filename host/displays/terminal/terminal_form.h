// The ways a terminal can show a picture; automatic: the best one the
// terminal speaks.
#pragma once

namespace ccd {

enum class TerminalForm { automatic, kitty, iterm, sixel, symbols };

}  // namespace ccd
