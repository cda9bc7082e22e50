// The program-wide variables of one run, gathered in one record. Widths are
// exact on purpose: several counters and steps rely on 8- and 16-bit
// wrap-around. Every procedure takes this record explicitly, so a test can
// start from a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace ccd {

constexpr int kPixelSlots = 620;  // 611 picture columns, 9 that stay 0
constexpr int kRowsAllocated = 600;

// Values of g_mode: the screen layout, which is also the mode number the
// graphics interface of ccdpic4 opens.
constexpr int16_t kMode640x480 = 2;
constexpr int16_t kMode800x600 = 3;

// One picture row as it sits in the image buffer (622 bytes).
struct pixel_arr {
  int16_t number;
  uint8_t pixels[kPixelSlots];
};
static_assert(sizeof(pixel_arr) == 622, "one row is 622 bytes");

class ByteFile;

struct State {
  // Image buffer and picture file.
  std::unique_ptr<pixel_arr[]> pixel_arr_1;
  uint32_t row = 0;
  uint32_t width = 0;
  std::unique_ptr<ByteFile> f;
  int16_t file_hand = 0;
  uint32_t file_lgth = 0;
  uint32_t size = 0;
  std::array<char, 40> filename{};
  uint32_t startbyte = 0;
  uint16_t mask = 0;

  // Loader, length verdict and bar detection.
  uint32_t count = 0;
  uint8_t ch = 0;
  int16_t p = 0;
  int16_t q = 0;
  uint16_t linesum = 0;
  uint16_t lastsum = 0;
  uint16_t c = 0;
  uint16_t linenum_1 = 0;
  uint16_t linenum_2 = 0;
  uint16_t xmsg = 0;
  uint16_t ymsg = 0;
  // Where the row counter's digits stand and what they show.
  uint16_t counter_x = 0;
  uint16_t counter_y = 0;
  int16_t counter_shown = 0;

  // Time stamp.
  std::array<uint16_t, 30> buff{};
  std::array<char, 30> datetime{};

  // Statistics and exposure.
  uint32_t sum = 0;
  int32_t mi = 0;
  uint16_t mean = 0;
  uint16_t expose = 0;
  int16_t fudge = 0;

  // Options, views and commands.
  int16_t g_mode = 0;
  uint16_t viewflag = 0;
  uint16_t meanflag = 0;
  uint16_t msgflagg = 0;
  uint16_t msgflag = 0;
  uint16_t factor = 0;
  uint16_t editflag = 0;
  uint16_t factflag = 0;
  uint16_t blank = 0;
  int16_t keyin = 0;
  uint8_t bval = 0;
  int16_t displaynumber = 0;
  int16_t offset = 0;

  // Drawing and video device.
  uint16_t x = 0;
  uint16_t y = 0;
  uint8_t s = 0;
  uint8_t sm = 0;
  uint8_t sp = 0;
  uint32_t blackcount = 0;
  uint32_t whitecount = 0;
  uint32_t midcount = 0;
  int16_t shade = 0;
  uint32_t v_mode = 0;
  int16_t g_driver = 0;  // graphics interface driver number (4.2 program)
  int16_t g_error = 0;   // the interface's result after opening
  int16_t x1 = 0, x2 = 0, x3 = 0, x4 = 0;
  int16_t ps1 = 0, ps2 = 0, ps3 = 0, ps4 = 0, ps5 = 0, ps6 = 0, ps7 = 0,
          ps8 = 0;
  int16_t pf1 = 0, pf2 = 0, pf3 = 0, pf4 = 0, pf5 = 0, pf6 = 0, pf7 = 0,
          pf8 = 0;
  int16_t qs1 = 0, qs2 = 0, qs3 = 0, qs4 = 0, qs5 = 0, qs6 = 0, qs7 = 0,
          qs8 = 0;
  int16_t qf1 = 0, qf2 = 0, qf3 = 0, qf4 = 0, qf5 = 0, qf6 = 0, qf7 = 0,
          qf8 = 0;

  // Text drawing and status panel.
  uint16_t colour = 0;
  uint16_t xx1 = 0;
  uint16_t yy1 = 0;
  std::array<uint16_t, 8> vall{};
  uint8_t outchr = 0;
  uint16_t reg_colour = 0;
  uint16_t boxcol = 0;
  uint16_t boxrow = 0;
  std::array<char, 20> fiddle{};

  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The stored row r of the image buffer.
  pixel_arr& at(int r) { return pixel_arr_1[r]; }
};

}  // namespace ccd
