// One picture file read and judged by the programs' own intake, on an
// emulated PC whose text screen nobody sees: what its loading reports say
// (the intake's own report, never read off the screen),
// the texts that describe it and, on request, the woven picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/file_contents.h"
#include "pc/machine/loaded_picture.h"
#include "program/intake/intake.h"
#include "support/outcome.h"

namespace ccd::archive {

struct PictureRecord {
  std::string name;      // as given
  std::string relative;  // below the collection's folder: names the outputs
  uint64_t size = 0;
  std::string sha256;
  FileKind kind = FileKind::plain;
  std::string kind_from;  // the part of the name that decided it, "--kind"
                          // or empty (no part matched: plain)
  uint32_t header = 0;
  bool good_length = false;
  std::vector<std::string> length_report;  // the verdict's lines, as written
  int rows = 0;                            // the row counter at the end
  std::vector<int> bar_rows;               // none, the first, or both
  int mean = 0;                            // 0 to 63
  std::optional<uint32_t> stamp;           // when the file has a whole one
  bool plausible = false;
  std::vector<std::string> stamp_report;  // the time stamp's lines, as written
  // Set when loading ended the run, as a file of 600 rows does: the
  // program's own words. Nothing is exported then.
  std::optional<std::string> ended;
  std::vector<PictureText> texts;  // the export's texts
  GreyPicture picture;             // empty unless asked for
};

struct ReadChoice {
  std::optional<FileKind> kind = std::nullopt;  // none: from the name
  // Without a kind: the programs' own test of the path as given (its first
  // 32 characters) rather than of the file's own name alone.
  bool dos_names = false;
  bool picture = false;  // whether the woven picture is wanted
  bool digest = false;   // whether the file's SHA-256 is wanted
};

// The texts and the picture as the program that writes --export makes
// them, so that the files are the same.
PictureRecord record_of(const std::string& name, FileContents contents,
                        const ReadChoice& choice);

}  // namespace ccd::archive
