// One emulated PC: its text console and video adapter, with the keyboard
// and files a host plugs in. Every host, the test kit, the benchmarks and
// the fuzz targets build the PC through this, so the BIOS rules that tie
// the parts together hold on each of them.
#pragma once

#include "pc/console/text_console.h"
#include "pc/files/byte_file.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine/loaded_picture.h"
#include "pc/machine/platform.h"
#include "pc/video/video_adapter.h"

namespace ccd {

class Machine {
 public:
  // The keyboard, the files and the sink must outlive the machine; they
  // are only referred to here, so they may still be under construction.
  Machine(Keyboard& keyboard, FileSystem& files,
          LoadedPictureSink* picture_sink = nullptr);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  TextConsole& console() { return console_; }
  const TextConsole& console() const { return console_; }
  VideoAdapter& video() { return video_; }
  const VideoAdapter& video() const { return video_; }
  // The PC as the programs see it.
  Platform& pc() { return pc_; }

 private:
  TextConsole console_;
  VideoAdapter video_;
  Platform pc_;
};

}  // namespace ccd
