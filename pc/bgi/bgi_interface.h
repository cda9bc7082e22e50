// The BGI-like graphics interface of the emulated PC: the driver file is
// loaded from disk when the screen is opened, text is drawn in the
// interface's default 8 x 8 font, boxes in its default fill. It drives the
// same video adapter as the BIOS services do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console/text_console.h"
#include "pc/files/byte_file.h"
#include "pc/video/video_adapter.h"

namespace ccd {

// Result codes of opening the screen, as graphresult gives them.
constexpr int16_t grOk = 0;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grInvalidMode = -10;

// Driver number 6 names the SVGA256 driver file.
constexpr int16_t kSvga256Driver = 6;

// One screen mode the driver file offers.
struct BgiMode {
  int16_t number;
  uint16_t width;
  uint16_t height;
  uint8_t video_mode;  // the adapter mode it switches to
};

// Reads a driver file: a signature line, then one line per mode, "mode
// width height video-mode-in-hex" (mode 0 to 32767, width and height 0 to
// 65535 in decimal, the adapter mode 00 to FF), blank lines allowed. False
// if it is not such a file: any other line, a number with a sign or out of
// range, or no mode line at all.
bool parse_bgi_driver(std::string_view text, std::vector<BgiMode>& modes);

class BgiInterface {
 public:
  BgiInterface(VideoAdapter& video, FileSystem& files, TextConsole& console)
      : video_(video), files_(files), console_(console) {}

  // Looks for the driver file in the directory `path`, then in the
  // current directory, and opens the screen in mode *mode, provided the
  // adapter shows that mode at the size the driver file gives it. The text
  // screen it leaves is kept for closegraph.
  void initgraph(int16_t* driver, int16_t* mode, std::string_view path);
  // The result of the last opening; reading it resets it to grOk.
  int16_t graphresult();
  std::string grapherrormsg(int16_t code) const;

  void putpixel(int x, int y, uint8_t colour);
  // n pixels from (x, y) rightwards, step columns apart, as n putpixels.
  void putpixel_run(int x, int y, const uint8_t* colours, size_t n, int step);
  void setcolor(int colour) { colour_ = static_cast<uint8_t>(colour); }
  void outtextxy(int x, int y, std::string_view text);
  int textwidth(std::string_view text) const;
  // The rectangle, both corners included, in the default solid fill.
  void bar(int left, int top, int right, int bottom);
  void cleardevice();
  // Back to the text mode, with the text screen that was there before
  // initgraph.
  void closegraph();

 private:
  bool load_driver(std::string_view path, std::vector<BgiMode>& modes);

  VideoAdapter& video_;
  FileSystem& files_;
  TextConsole& console_;
  std::optional<TextConsole::Saved> text_screen_;
  int16_t result_ = grOk;
  bool opened_ = false;
  uint8_t colour_ = 255;       // the highest colour number, until set
  uint8_t fill_colour_ = 255;  // default solid fill
};

}  // namespace ccd
