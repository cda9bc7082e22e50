// The shape of a picture file: a header of the kind's length, then the
// rows of the first field, a short row, and the rows of the second field.
// Kept free of the program state, so that whatever makes or reads picture
// files (the intake, the edit drawings, the sample maker, the fuzz
// targets) counts with the same numbers.
#pragma once

#include <cstdint>

namespace ccd {

// Header lengths of the three kinds of picture file.
constexpr uint32_t kPlainHeader = 37;
constexpr uint32_t kImHeader = 286;
constexpr uint32_t kActHeader = 370;
// Pixels of a full row, and of the short row that starts the second field.
constexpr int kRowPixels = 611;
constexpr int kShortRow = 288;
constexpr int kShortRowPixels = 355;
// Rows in each field (the first field is rows 0 to 287), and in the frame
// the two fields weave.
constexpr int kFieldRows = 288;
constexpr int kFrameRows = 2 * kFieldRows;

}  // namespace ccd
