#include "program/intake/intake.h"

namespace ccd {

// The mean is the sum over the number of pixels stored (mi + 1); with no
// pixel stored it is 0. The step that moves the mean to mid-grey follows.
void mean_dev_calc(State& st) {
  const uint32_t stored = static_cast<uint32_t>(st.mi) + 1u;
  st.mean = static_cast<uint16_t>(stored == 0 ? 0 : st.sum / stored);
  st.fudge = static_cast<int16_t>(31 - st.mean);
  st.expose = st.mean;
}

void start_statistics(State& st) {
  st.sum = 0;
  st.mi = -1;
}

}  // namespace ccd
