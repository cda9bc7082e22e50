#include "display/display.h"

namespace ccd {

namespace {

constexpr int kGreyLevels = 64;

}  // namespace

void setgreylevel(State& st, const Platform& pc) {
  for (st.shade = 0; st.shade < kGreyLevels; ++st.shade) {
    const auto level = static_cast<uint8_t>(st.shade);
    pc.video.set_dac(level, level, level, level);
  }
}

// The counts are kept in locals so that the loop needs no store into the
// state per pixel.
size_t count_and_limit(State& st, const uint8_t* colours, size_t n,
                       uint8_t* limited) {
  const size_t counted = n < kLongestRun ? n : kLongestRun;
  uint32_t white = 0;
  uint32_t black = 0;
  for (size_t i = 0; i < counted; ++i)
    limited[i] = count_tone(white, black, colours[i]);
  st.whitecount += white;
  st.blackcount += black;
  return counted;
}

}  // namespace ccd
