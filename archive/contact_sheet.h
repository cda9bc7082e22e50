// A contact sheet of many pictures: small copies of each, in the order of
// their exposure times, as a static HTML page that needs no script and
// reads on a phone as well as on a desk, and as montage pages of a fixed
// number of labelled thumbnails for printing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine/loaded_picture.h"

namespace ccd::archive {

struct SheetEntry {
  std::string name;  // the picture file below the collection folder; its
                     // exports are name.png and name.fits
  std::string time;  // the time the stamp gives (RFC 3339), or why none
  // Why the time does not order the sheet, shown as a badge: "no time
  // stamp", "implausible time stamp"; empty for a plausible one.
  std::string time_badge;
  std::string verdict;       // the length verdict in a few words
  bool good_length = false;  // the programs' "no Data Corruption" verdict
  bool has_time = false;     // a plausible time stamp, which orders the sheet
  std::string sort_time;     // RFC 3339, for ordering
  std::string short_time;    // the montage's line: "1992-03-05 13:07:45" or why
                             // none, at most 19 characters
  bool png = false;          // whether its PNG export is linked
  bool fits = false;         // and its FITS export
  GreyPicture thumbnail;
};

// The thumbnail of the picture whose path below the collection's folder
// is relative: thumbs/RELATIVE.png.
std::string thumbnail_name(const std::string& relative);

// A quarter of the picture each way.
GreyPicture thumbnail_of(const GreyPicture& picture);

// Pictures with a plausible time first, earliest first; then the others
// by name.
void sort_by_time(std::vector<SheetEntry>& entries);

// The montage's pages: montage-001.png, montage-002.png, ...
std::string montage_page_name(size_t page);

// The page, linking each picture's thumbnail and exports and each montage
// page.
std::string sheet_html(const std::vector<SheetEntry>& entries,
                       const std::vector<std::string>& montage_pages);

// Montage pages hold up to kMontageColumns x kMontageRows thumbnails, each
// in a cell with its label below it in the PC's 8 x 8 font: the name over
// one or two lines, its middle cut out with a mark when it is longer, and
// the time line.
inline constexpr uint32_t kMontageColumns = 8;
inline constexpr uint32_t kMontageRows = 6;
inline constexpr size_t kMontagePerPage = kMontageColumns * kMontageRows;
// The mark where a name is cut (code page 437's right guillemet).
inline constexpr char kCutMark = '\xAF';

struct MontageCell {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};
// The box of the index-th thumbnail of a page, with its label, for
// thumbnails of the given size.
MontageCell montage_cell(uint32_t index, uint32_t thumb_width,
                         uint32_t thumb_height);

// The label's lines for a cell chars characters wide: letters outside
// printable ASCII shown as '?', one character each.
std::vector<std::string> montage_label(const std::string& name,
                                       const std::string& short_time,
                                       size_t chars);

size_t montage_page_count(size_t pictures);
// The page-th page (from 0) of the entries as sorted; every page is as
// large as a full one.
GreyPicture montage_page(const std::vector<SheetEntry>& entries, size_t page);

}  // namespace ccd::archive
