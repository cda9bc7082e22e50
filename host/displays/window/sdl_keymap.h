// What a key pressed in the window means: a command of the window itself,
// or the PC key the program reads, as a PC keyboard with its BIOS would
// deliver it (ordinary keys as character codes, the others as 0 and a scan
// code). Pure functions of the SDL key and modifiers, so that the whole
// table can be checked without a display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host/common/host_display.h"

namespace ccd {

enum class WindowCommand {
  none,
  screenshot,         // F12, with any modifiers
  toggle_fullscreen,  // Alt+Enter (main or keypad Enter)
};

WindowCommand window_command(SDL_Scancode scancode, uint16_t mod);

// The key a PC program receives for this press, or nothing: modifier keys
// alone, the window's own commands, F11 (which the PC's BIOS keyboard read
// does not pass on), and combinations without a PC code. Characters follow
// the keycode of the active layout (shifted punctuation as on a US
// keyboard); keys without a character (function keys, the cursor block,
// the keypad) follow the scan code, so they do not depend on the layout.
std::optional<PcKey> translate_key(SDL_Keycode sym, SDL_Scancode scancode,
                                   uint16_t mod);

}  // namespace ccd
