// A display the host shows the emulated screen on: the headless one (no
// screen at all), a real window, the terminal or the web page. The host
// calls it only from the program's own thread, when the program waits for
// a key. What the terminal display shares with the live text console on
// its terminal is its own (host/displays/terminal/terminal_display.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine/loaded_picture.h"

namespace ccd {

class VideoAdapter;

// A key as the PC keyboard delivers it: an ordinary key as its character
// code, an extended key as 0 followed by its scan code.
struct PcKey {
  uint8_t code = 0;  // character code, or 0 for an extended key
  uint8_t scan = 0;  // scan code of an extended key
  bool extended() const { return code == 0; }
  bool operator==(const PcKey&) const = default;
};

// How a window first appears: its whole scale factor (0: the largest that
// fits the desktop) and whether it fills the screen.
struct WindowStart {
  int scale = 0;
  bool fullscreen = false;
};
inline constexpr int kLargestWindowScale = 8;

class HostDisplay {
 public:
  virtual ~HostDisplay() = default;
  // Shows what the program has drawn so far.
  virtual void present(const VideoAdapter& video) = 0;
  // Waits for the next key while showing the screen; nullopt when the
  // display can give no more keys (headless, the window was closed, the
  // terminal hung up), which the host turns into Alt+X.
  virtual std::optional<PcKey> wait_key(const VideoAdapter& video) = 0;
  // True for the display without a screen.
  virtual bool shows_nothing() const { return false; }
  // The texts that pictures the display saves of the screen carry.
  virtual void describe(const std::vector<PictureText>& texts) { (void)texts; }
  // What the program calls the picture shown, for a display with a title
  // to name after it.
  virtual void name_picture(const PictureName& name) { (void)name; }
  // The program has ended and the text console has been drawn a last
  // time: the display gives back what it took.
  virtual void finish() {}
  // What the display has to tell the user once the run is over, after
  // finish(), such as a screen it could not show in full or a form the
  // terminal may not speak: one note a line, without the program's name.
  virtual std::vector<std::string> notes() const { return {}; }
};

}  // namespace ccd
