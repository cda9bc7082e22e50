/*
 * Gives each of the 64 DAC registers its own number for every component, leaving st.shade at 64.
 */
#include "program/views/views.h"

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

}  // namespace ccd
