// The sheet command: a contact sheet of the run's pictures in the folder of
// --to, with the thumbnails, the montage and the exports it links to.
#pragma once

#include "archive/archive_context.h"

namespace ccd::archive {

int run_sheet(ArchiveRun& run);

}  // namespace ccd::archive
