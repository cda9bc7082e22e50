// The emulated PC as the programs see it: text console, video adapter,
// keyboard and files, and the way a process ends; and where the host, if
// it wants to, hears what the run decided, about the loaded picture and the
// text written on the graphics screen. A Machine (machine.h)
// assembles the parts.
#pragma once

#include <string_view>

#include "pc/console/text_console.h"
#include "pc/files/byte_file.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine/loaded_picture.h"
#include "pc/machine/screen_text.h"
#include "pc/video/video_adapter.h"

namespace ccd {

// Thrown by Platform::exit and caught by the host's entry, so that ending
// the process unwinds cleanly (and a test can watch for it).
struct ProcessExit {
  int status;
};

struct Platform {
  TextConsole& console;
  VideoAdapter& video;
  Keyboard& keyboard;
  FileSystem& files;
  LoadedPictureSink* picture_sink = nullptr;  // null: nobody listens
  ScreenTextSink* text_sink = nullptr;        // null: nobody listens
  // When not empty, the name the program tells the picture file's kind by
  // instead of the file's own: a host that was told the kind hands over a
  // name of that kind.
  std::string_view kind_name{};
  // When set (and kind_name is empty), the kind is the one the file's own
  // name, the last part of its path, gives as a whole, however long the
  // path: a file manager hands over whole paths.
  bool kind_by_own_name = false;

  [[noreturn]] void exit(int status) const { throw ProcessExit{status}; }
};

}  // namespace ccd
