#include "program/bios_output/vga_device.h"

#include "program/views/views.h"

namespace ccd {
namespace {

constexpr uint8_t kTextMode = 0x03;

// On the 640 x 480 layout a pixel beyond column 639 is counted but neither
// drawn nor advanced past.
void write_picture_pixel(State& st, const Platform& pc, uint8_t ch, int step) {
  ch = count_tone(st, ch);
  if (st.g_mode == kMode640x480 && st.x > 639) return;
  pc.video.write_pixel(st.x, st.y, ch);
  st.x = static_cast<uint16_t>(st.x + step);
}

}  // namespace

// Only the low 8 bits of the configured number reach the mode set.
void initvgacard(State& st, const Platform& pc) {
  pc.video.set_mode(static_cast<uint8_t>(st.v_mode & 0xFF));
  setgreylevel(st, pc);
}

void resetvgacard(State&, const Platform& pc) { pc.video.set_mode(kTextMode); }

void clearvgadevice(State& st, const Platform& pc) {
  resetvgacard(st, pc);
  initvgacard(st, pc);
}

void displayvgapixel(State& st, const Platform& pc, uint8_t ch) {
  write_picture_pixel(st, pc, ch, 1);
}

void displayvgapixell(State& st, const Platform& pc, uint8_t ch) {
  write_picture_pixel(st, pc, ch, 2);
}

void displayvgapixel_run(State& st, const Platform& pc, const uint8_t* colours,
                         size_t n, int step) {
  uint8_t limited[kLongestRun];
  while (n > 0) {
    const size_t counted = count_and_limit(st, colours, n, limited);
    // How many of them are written before the 640-column cut stops the
    // cursor.
    size_t drawn = counted;
    if (st.g_mode == kMode640x480) {
      const size_t room = st.x > 639 ? 0 : (639u - st.x) / step + 1;
      drawn = room < counted ? room : counted;
    }
    pc.video.write_run(st.x, st.y, limited, drawn, step);
    st.x = static_cast<uint16_t>(st.x + drawn * step);
    colours += counted;
    n -= counted;
  }
}

}  // namespace ccd
