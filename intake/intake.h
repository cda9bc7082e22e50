// Reading the picture file: the name test that fixes the file kind, the
// image buffer, the length verdict, the row counter, the read loop with its
// bar detection, the exposure statistics and the exposure time stamp.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/state.h"
#include "platform/platform.h"

namespace ccd {

// Header lengths of the three kinds of picture file.
constexpr uint32_t kPlainHeader = 37;
constexpr uint32_t kImHeader = 286;
constexpr uint32_t kActHeader = 370;
// Pixels of a full row, and of the short row that starts the second field.
constexpr int kRowPixels = 611;
constexpr int kShortRow = 288;
constexpr int kShortRowPixels = 355;

// Name test: sets startbyte (and mask for the im kind) from the name.
void setstartbyte(State& st, std::string_view name);
// The zero-filled image buffer of 600 rows; ends the run if it cannot be had.
void allocate_buffer(State& st, const Platform& pc);
void free_buffer(State& st);

// Length verdict and the row counter line, printed before loading.
void size_verdict(State& st, const Platform& pc);
void counter_line(State& st, const Platform& pc);
// After every byte: the counter kept current, and the 600-row limit.
void counter_update(State& st, const Platform& pc);
// For every complete 611-pixel row: the bar detection.
void row_end_check(State& st);

// The read loop over the open picture file; closes it at the end.
void loadpicture(State& st, const Platform& pc);

// Statistics over the stored grey levels.
inline void mean_dev(State& st, uint8_t ch) {
  st.sum += ch;
  st.mi += 1;
}
void mean_dev_calc(State& st);

// The exposure time stamp, reported on the text screen.
void exposure(State& st, const Platform& pc);
void get_date(State& st, const Platform& pc, uint32_t result);

}  // namespace ccd
