// A contact sheet of many pictures: small copies of each, in the order of
// their exposure times, as a static HTML page that needs no script and as
// one PNG montage for printing.
#pragma once

#include <string>
#include <vector>

#include "pc/machine/loaded_picture.h"

namespace ccd::archive {

struct SheetEntry {
  std::string name;       // the picture file below the collection folder
  std::string file_stem;  // its exports are file_stem.png and .fits
  std::string time;       // the exposure time for people, or why none
  std::string verdict;    // the length verdict in a few words
  bool has_time = false;  // a plausible time stamp, which orders the sheet
  std::string sort_time;  // RFC 3339, for ordering
  GreyPicture thumbnail;
};

// A quarter of the picture each way.
GreyPicture thumbnail_of(const GreyPicture& picture);

// Pictures with a plausible time first, earliest first; then the others
// by name.
void sort_by_time(std::vector<SheetEntry>& entries);

// The page; thumbnails at thumbs/STEM.png.
std::string sheet_html(const std::vector<SheetEntry>& entries);
// All thumbnails on one grey picture, in rows of up to eight, each with
// its name below it in the PC's 8 x 8 font.
GreyPicture sheet_montage(const std::vector<SheetEntry>& entries);

}  // namespace ccd::archive
