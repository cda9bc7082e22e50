#include "display/display.h"

namespace ccd {
namespace {

constexpr uint8_t kTextMode = 0x03;
constexpr int kGreyLevels = 64;

}  // namespace

void setgreylevel(State& st, const Platform& pc) {
  for (st.shade = 0; st.shade < kGreyLevels; ++st.shade) {
    const auto level = static_cast<uint8_t>(st.shade);
    pc.video.set_dac(level, level, level, level);
  }
}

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

// On the 640 x 480 layout a pixel beyond column 639 is counted but neither
// drawn nor advanced past.
void displayvgapixel(State& st, const Platform& pc, uint8_t ch) {
  ch = count_tone(st, ch);
  if (st.g_mode == 2 && st.x > 639) return;
  pc.video.write_pixel(st.x, st.y, ch);
  st.x += 1;
}

void displayvgapixell(State& st, const Platform& pc, uint8_t ch) {
  ch = count_tone(st, ch);
  if (st.g_mode == 2 && st.x > 639) return;
  pc.video.write_pixel(st.x, st.y, ch);
  st.x += 2;
}

}  // namespace ccd
