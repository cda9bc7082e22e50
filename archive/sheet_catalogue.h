// The catalogue a contact sheet keeps beside its page, catalogue.csv: one
// row for each file the sheet wrote and still holds as its own, with the
// file's SHA-256 as written, and for an export or thumbnail the picture it
// was made from. A file changed since keeps its row, so that every run
// finds it changed. A later sheet in the same folder replaces or removes a file
// only while it still has the digest recorded here: a file someone else wrote
// or changed is never the sheet's to touch without --force.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_digest.h"
#include "support/outcome.h"

namespace ccd::archive {

inline constexpr const char* kCatalogueName = "catalogue.csv";

struct CatalogueRow {
  std::string input;   // the picture below the collection; empty for a page
  std::string sha256;  // the picture file's digest
  std::string output;  // the file written, below the sheet's folder
  std::string output_sha256;
  std::string path;     // the picture's path as given: the export's title
  std::string read_as;  // how its kind was found: name, dos, im, act, plain
};

// The rows by output.
using Catalogue = std::map<std::string, CatalogueRow>;

// A header row, the page's own files first, then the pictures' by input.
std::string catalogue_text(std::vector<CatalogueRow> rows);
// A failure says why the text is no catalogue.
Outcome<Catalogue> parse_catalogue(std::string_view text);

// What a file of the sheet is for: an export found there that the sheet
// did not write is kept and linked (it may come from an export run); any
// other file in the way of the sheet is refused.
enum class OutputUse { export_file, sheet_file };

struct OutputCheck {
  const CatalogueRow* recorded = nullptr;  // none: the catalogue lacks it
  FoundFile found;
  // The bytes the run would write are the ones recorded: the same picture
  // read the same way, or a page of the same digest.
  bool same_content = false;
  // The file found holds the very bytes the run makes now; known only
  // where compares_made_bytes says they are made to compare.
  bool made_matches = false;
  // The file found starts as a file of its name's format does (a PNG's
  // signature, a FITS header): only such a file is taken for an export.
  bool export_shaped = false;
  bool force = false;
  OutputUse use = OutputUse::sheet_file;
};

enum class OutputStep {
  write_new,       // nothing there
  replace,         // the sheet's own, out of date; or --force
  keep_ours,       // the sheet's own, up to date: not written again
  adopt,           // the bytes the sheet makes now, not as recorded (no
                   // row: a run cut short): recorded, not written again
  keep_foreign,    // an export the sheet did not write, kept and linked
  refuse_changed,  // the sheet's once, changed since: kept, reported
  refuse_foreign,  // someone else's file in the way: kept, reported
};

// Whether the run makes the file's bytes to compare them with the file's:
// only for a regular file that does not hold what the catalogue records,
// so that what is up to date costs no encoding.
bool compares_made_bytes(const OutputCheck& check);

OutputStep output_step(const OutputCheck& check);

}  // namespace ccd::archive
