// A display the host shows the emulated screen on: the headless one (no
// screen at all), a real window, the terminal or the web page. The host
// calls it only from the program's own thread, when the program waits for
// a key.
#pragma once

#include <cstdint>
#include <functional>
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

// Whether the live text console may draw on its terminal.
enum class ConsoleState { covered, shown, shown_afresh };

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
  // For a display on the terminal the live text console is drawn on: it
  // calls switch_console with covered while it covers that terminal with
  // the graphics screen, with shown once the console may draw there again,
  // and with shown_afresh when others have written to the terminal
  // meanwhile (a shell while the run was stopped).
  virtual void set_console_switch(
      std::function<void(ConsoleState state)> switch_console) {
    (void)switch_console;
  }
  // True for a display that draws the whole run, the text screen too, on
  // the terminal's alternate screen: the host's messages wait until the
  // display has given the terminal back, and the display then prints the
  // text screen into the terminal's normal flow.
  virtual bool holds_terminal() const { return false; }
  // The text screen as plain text as it stands now, for a display that
  // holds the terminal to print when it gives the terminal back.
  virtual void keep_text_screen(std::string_view plain) { (void)plain; }
  // The program has ended and the text console has been drawn a last
  // time: the display gives back what it took.
  virtual void finish() {}
  // What the display has to tell the user once the run is over, after
  // finish(), such as a screen it could not show in full or a form the
  // terminal may not speak: one note a line, without the program's name.
  virtual std::vector<std::string> notes() const { return {}; }
};

}  // namespace ccd
