// The program-wide variables of one run, gathered in one record. Widths are
// exact on purpose: several counters and steps rely on 8- and 16-bit
// wrap-around. Every procedure takes this record explicitly, so a test can
// start from a fresh one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// The image buffer comes from calloc, which hands out fresh pages without
// writing them: a buffer of the picture's size is not cleared twice.
struct FreeRows {
  void operator()(pixel_arr* rows) const { std::free(rows); }
};
using RowBuffer = std::unique_ptr<pixel_arr[], FreeRows>;
// n rows of zeros; empty when there is no memory for them.
inline RowBuffer zeroed_rows(size_t n) {
  return RowBuffer(static_cast<pixel_arr*>(std::calloc(n, sizeof(pixel_arr))));
}

// One drawing pass of the views: rows from ps to pf, columns from qs to qf.
struct PassBounds {
  int16_t ps = 0;
  int16_t pf = 0;
  int16_t qs = 0;
  int16_t qf = 0;
  bool operator==(const PassBounds&) const = default;
};
constexpr int kPasses = 8;

struct State {
  // Image buffer and picture file.
  RowBuffer pixel_arr_1;        // 600 rows, zero-filled
  uint32_t row = 0;             // rows allocated (600)
  uint32_t width = 0;           // bytes per row (622)
  std::unique_ptr<ByteFile> f;  // the picture file, open only while loading
  int16_t file_hand = 0;        // its handle
  uint32_t file_lgth = 0;       // its length in bytes
  uint32_t size = 0;            // the same length, for the verdict and panel
  std::array<char, 40> filename{};  // as typed, upper-cased, 39 at most
  uint32_t startbyte = 0;           // header length of the file kind
  uint16_t mask = 0;  // im kind: columns 0..19 the contrast steps keep

  // Loader, length verdict and bar detection.
  uint32_t count = 0;      // bytes read so far
  uint8_t ch = 0;          // the byte just read, then its grey level
  int16_t p = 0;           // row cursor of the loader and the drawing passes
  int16_t q = 0;           // column cursor of the same
  uint16_t linesum = 0;    // grey levels of the row being loaded, summed
  uint16_t lastsum = 0;    // the same of the last complete row
  uint16_t c = 0;          // 1 once the bar has been found
  uint16_t linenum_1 = 0;  // the bar row in the first field; 0 if none
  uint16_t linenum_2 = 0;  // the row 288 rows on, in the second field
  uint16_t xmsg = 0;       // text column and line below the size verdict,
  uint16_t ymsg = 0;       // where the time stamp report goes
  // Where the row counter's digits stand and what they show.
  uint16_t counter_x = 0;
  uint16_t counter_y = 0;
  int16_t counter_shown = 0;

  // Time stamp.
  std::array<uint16_t, 30> buff{};  // the ten captured bytes, one each
  std::array<char, 30> datetime{};  // exposure date and time, for the title

  // Statistics and exposure.
  uint32_t sum = 0;     // grey levels of every stored pixel, summed
  int32_t mi = 0;       // pixels stored, minus one
  uint16_t mean = 0;    // the picture's mean grey level
  uint16_t expose = 0;  // exposure in the panel: the mean, moved by every
                        // whole-picture contrast step
  int16_t fudge = 0;    // contrast step the next edit-mode drawing adds

  // Options, views and commands.
  int16_t g_mode = 0;         // screen layout: kMode640x480 or kMode800x600
  uint16_t viewflag = 0;      // 1: "view" given, the normal view comes first
  uint16_t meanflag = 0;      // 0: "nomean" given, no start-up adjustment
  uint16_t msgflagg = 0;      // 1: "nomsg" given, as typed on the command line
  uint16_t msgflag = 0;       // 0: the panel is drawn; else the panel routine
                              // draws nothing (first views, "nomsg")
  uint16_t factor = 0;        // brightness in percent, applied when drawn
  uint16_t editflag = 0;      // 0: edit mode, the edit keys act; 1: a view
  uint16_t factflag = 0;      // 1 while a brightness redraw is under way
  uint16_t blank = 0;         // 1: clear the screen before the next
                              // edit-mode drawing
  int16_t keyin = 0;          // the last key code read; kEndKey ends the run
  uint8_t bval = 0;           // step of the bar erasing: FFh or 1
  int16_t displaynumber = 0;  // orientation in degrees: 0, 90, 180, 270
  int16_t offset = 0;  // row shift of every second-field pass of the views

  // Drawing and video device.
  uint16_t x = 0;  // the pixel cursor, shared by picture and text drawing
  uint16_t y = 0;
  uint8_t s = 0;            // grey level of the pixel being drawn
  uint8_t sm = 0;           // in the enhancement: left neighbour of the pixel
  uint8_t sp = 0;           // and right neighbour
  uint32_t blackcount = 0;  // dark, bright and middle pixels drawn since
  uint32_t whitecount = 0;  // the panel was last drawn
  uint32_t midcount = 0;
  int16_t shade = 0;     // palette register being loaded
  uint32_t v_mode = 0;   // video mode number from special.cfg
  int16_t g_driver = 0;  // graphics interface driver number (4.2 program)
  int16_t g_error = 0;   // the interface's result after opening
  // Layout columns: x1 first column of the normal view and the edit-mode
  // drawings, x2 and x3 of passes of the turned views, x4 the progress
  // marker's.
  int16_t x1 = 0, x2 = 0, x3 = 0, x4 = 0;
  // Page geometry of the eight drawing passes of the views (1 and 2 normal,
  // 3 and 4 at 90 degrees, 5 and 6 at 180, 7 and 8 at 270): pass[0] holds
  // ps1, pf1, qs1 and qf1, and so on.
  std::array<PassBounds, kPasses> pass{};

  // Text drawing and status panel.
  uint16_t colour = 0;  // palette index of the next text or box
  uint16_t xx1 = 0;     // the text cursor: left edge and top line of the
  uint16_t yy1 = 0;     // next character cell
  std::array<uint16_t, 8> vall{};  // bit masks of the glyph being drawn
  uint8_t outchr = 0;              // the character being drawn
  uint16_t reg_colour = 0;         // box fill: the colour register value
  uint16_t boxcol = 0;             // and its column and line counters
  uint16_t boxrow = 0;
  std::array<char, 20> fiddle{};  // the eraser text that clears a panel line

  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The stored row r of the image buffer.
  pixel_arr& at(int r) { return pixel_arr_1[r]; }
};

}  // namespace ccd
