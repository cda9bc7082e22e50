// The files of a contact sheet put in place by the catalogue's rule
// (sheet_catalogue.h): written when missing, replaced or removed while
// they are still the sheet's own, left alone when up to date, taken as
// the sheet's when they hold the bytes it makes now, and kept and
// reported when they are someone else's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/output_files.h"
#include "archive/sheet_catalogue.h"
#include "support/outcome.h"

namespace ccd::archive {

// The bytes of a file, made only when it is written.
using MakeBytes = std::function<Outcome<std::vector<uint8_t>>()>;

struct OutputPlan {
  std::string output;  // below the sheet's folder
  // The picture it is made from (input, sha256, path, read_as), or
  // nothing for a page of the sheet.
  CatalogueRow made_from;
  const CatalogueRow* recorded = nullptr;
  OutputUse use = OutputUse::sheet_file;
  bool force = false;
  // For a page: the digest of the bytes to write, so that a page that
  // reads the same is left alone. None for an export or thumbnail, which
  // are the same when their picture is.
  std::optional<std::string> page_sha256;
};

struct PlacedOutput {
  OutputStep step = OutputStep::write_new;
  // The sheet's own after this run; for a file changed since the sheet
  // wrote it, the row recorded, kept as it was.
  std::optional<CatalogueRow> row;
  std::optional<std::string> kept;  // why a file in the way was kept
};

Outcome<PlacedOutput> place_output(const OutputFolder& sheet,
                                   const OutputPlan& plan,
                                   const MakeBytes& bytes);

// A file the catalogue names and the run no longer makes: removed while
// it is still the sheet's own; some text when it was kept as changed.
Outcome<std::optional<std::string>> remove_if_ours(const OutputFolder& sheet,
                                                   const CatalogueRow& row);

}  // namespace ccd::archive
