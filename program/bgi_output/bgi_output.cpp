/*
 * Draws pictures, texts and boxes through the BGI interface, with the drawing cursor and the mode
 * held in the shared State. Picture pixels pass through the tone counting first, which also yields
 * the value to draw. Texts go to the text sink as well, if there is one.
 */
#include "program/bgi_output/bgi_output.h"

#include "pc/console/format.h"
#include "program/views/views.h"

namespace ccd {

void initialisegraphics(State& st, const Platform& pc, BgiInterface& bgi) {
  st.g_driver = kSvga256Driver;
  // The driver and mode are passed by address, so the interface can write to them. The grey levels
  // are loaded only after the result has been checked.
  bgi.initgraph(&st.g_driver, &st.g_mode, "SVGA256");
  st.g_error = bgi.graphresult();
  if (st.g_error < 0) {
    pc.console.printf(format("InitGraph ERROR : %s. \n",
                             bgi.grapherrormsg(st.g_error).c_str()));
    pc.exit(1);
  }
  setgreylevel(st, pc);
}

namespace {

void put_picture_pixel(State& st, BgiInterface& bgi, uint8_t ch, int step) {
  ch = count_tone(st, ch);
  bgi.putpixel(st.x, st.y, ch);
  // The cursor moves on even where the interface clips the pixel, and wraps at 16 bits.
  st.x = static_cast<uint16_t>(st.x + step);
}

}  // namespace

void displaypixel(State& st, BgiInterface& bgi, uint8_t ch) {
  put_picture_pixel(st, bgi, ch, 1);
}

void displaypixell(State& st, BgiInterface& bgi, uint8_t ch) {
  put_picture_pixel(st, bgi, ch, 2);
}

void displaypixel_run(State& st, BgiInterface& bgi, const uint8_t* colours,
                      size_t n, int step) {
  uint8_t limited[kLongestRun];
  while (n > 0) {
    // One round may take only part of the run; the cursor, source and remaining count all advance
    // by what was taken. With step 2, 100 colours move x by 200.
    const size_t counted = count_and_limit(st, colours, n, limited);
    bgi.putpixel_run(st.x, st.y, limited, counted, step);
    st.x = static_cast<uint16_t>(st.x + counted * step);
    colours += counted;
    n -= counted;
  }
}

void BgiOutput::text(uint16_t colour, uint16_t x, uint16_t y,
                     std::string_view message) {
  bgi_.setcolor(colour);
  bgi_.outtextxy(x, y, message);
  if (pc_.text_sink) pc_.text_sink->text_written(colour, x, y, message);
}

// The title's box ends one pixel right of its last character cell.
void BgiOutput::title_box(unsigned n) {
  // For n = 10 the width is 80, so the box ends at column 220 in 800 x 600 and at 150 otherwise.
  const int width = 8 * static_cast<int>(n);
  if (st_.g_mode == kMode800x600)
    bgi_.bar(130, 5, width + 140, 25);
  else
    bgi_.bar(50, 5, width + 70, 25);
}

void BgiOutput::notice_box() {
  if (st_.g_mode == kMode800x600)
    bgi_.bar(280, 575, 520, 595);
  else
    bgi_.bar(200, 455, 450, 475);
}

}  // namespace ccd
