// The picture as a FITS file, in memory: 8-bit pixels with the file's own
// bytes, rows stored bottom-up as FITS counts them (ROWORDER says so), the
// satellite and camera, the loading's findings in keywords of their own,
// DATE-OBS only for a plausible time stamp, and CHECKSUM and DATASUM.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/picture_record.h"
#include "support/outcome.h"

namespace ccd::archive {

// The record must hold its picture.
Outcome<std::vector<uint8_t>> encode_fits(const PictureRecord& record);

// Whether CFITSIO was built to write several files at once in threads.
bool fits_runs_in_parallel();

}  // namespace ccd::archive
