#include "pc/machine/machine.h"

namespace ccd {

Machine::Machine(Keyboard& keyboard, FileSystem& files,
                 LoadedPictureSink* picture_sink)
    : pc_{console_, video_, keyboard, files, picture_sink} {
  // Setting the text mode blanks the text screen in the normal attribute,
  // as the BIOS does. The adapter keeps a list of listeners, so what a host
  // adds later runs beside this and never replaces it.
  video_.add_mode_listener([this](const ModeInfo& mode) {
    if (!mode.text) return;
    console_.clrscr();
    console_.normvideo();
  });
}

}  // namespace ccd
