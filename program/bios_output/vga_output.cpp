/*
 * Carries out the screen operations with the video BIOS device and the built-in font. The drawing
 * functions read their colour from the shared State, so text and the boxes set it first and leave
 * it changed.
 */
#include "program/bios_output/vga_output.h"

#include "program/bios_output/text_drawing.h"
#include "program/bios_output/vga_device.h"

namespace ccd {

void VgaOutput::open() { initvgacard(st_, pc_); }
void VgaOutput::close() { resetvgacard(st_, pc_); }
void VgaOutput::clear() {
  // This sets text mode and then the graphics mode again, which also reloads the grey levels.
  clearvgadevice(st_, pc_);
  if (pc_.text_sink) pc_.text_sink->screen_cleared();
}
void VgaOutput::pixel(uint8_t ch) { displayvgapixel(st_, pc_, ch); }
void VgaOutput::pixell(uint8_t ch) { displayvgapixell(st_, pc_, ch); }
void VgaOutput::pixel_run(const uint8_t* colours, size_t n, int step) {
  displayvgapixel_run(st_, pc_, colours, n, step);
}

void VgaOutput::text(uint16_t colour, uint16_t x, uint16_t y,
                     std::string_view message) {
  st_.colour = colour;
  displayxystring(st_, pc_, x, y, message);
  if (pc_.text_sink) pc_.text_sink->text_written(colour, x, y, message);
}

// The title's box reaches 8 pixels beyond its last character.
void VgaOutput::title_box(unsigned n) {
  st_.colour = 0;
  // displaybox leaves out the right column itself: for n = 10 in 800 x 600, right is 228 and
  // column 227 is the last one filled.
  const auto right =
      static_cast<int16_t>(8 * n + (st_.g_mode == kMode800x600 ? 148 : 78));
  if (st_.g_mode == kMode800x600)
    displaybox(st_, pc_, 130, 5, right, 25);
  else
    displaybox(st_, pc_, 50, 5, right, 25);
}

void VgaOutput::notice_box() {
  // Colour 0 stays in the state until something sets another.
  st_.colour = 0;
  if (st_.g_mode == kMode800x600)
    displaybox(st_, pc_, 280, 575, 520, 595);
  else
    displaybox(st_, pc_, 200, 455, 450, 475);
}

}  // namespace ccd
