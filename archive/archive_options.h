// The command line of the archive tool: a command word, options and the
// picture files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "program/intake/intake.h"
#include "support/outcome.h"

namespace ccd::archive {

enum class Command { info, export_files, sheet, thumbnail, help, version };
enum class Format { png, fits };

// --to=- for export, and "-" as thumbnail's output: standard output.
inline constexpr const char* kToOutput = "-";

struct ArchiveOptions {
  Command command = Command::help;
  bool json = false;
  bool csv = false;                 // info: CSV with a header row
  std::vector<std::string> fields;  // info: the fields asked for, or all
  std::optional<Format> format;     // export's --format, when given
  // export and sheet: what is written; export's default is its --format
  // (PNG), the sheet's PNG and FITS. Export takes one of the two options.
  std::vector<Format> formats;
  std::string to = ".";
  unsigned jobs = 0;  // 0: one a core
  bool force = false;
  bool quiet = false;
  std::optional<FileKind> kind;
  // --kind=dos: the kind from the programs' own test of the path as given
  // (its first 32 characters); otherwise from the file's own name.
  bool dos_names = false;
  bool recursive = false;     // -r: folders are walked for their files
  bool hidden = false;        // -r enters hidden entries too
  bool follow_links = false;  // -r follows links to folders too
  std::vector<std::string> files_from;  // lists of names, "-": standard input
  bool skip_others = false;  // files that are no pictures are no failure
  unsigned size = 128;       // thumbnail: the longer side in pixels
  std::vector<std::string> files;
};

// A failure says what is wrong with the words.
Outcome<ArchiveOptions> parse_archive_options(
    const std::vector<std::string>& words);

// The text of --help.
std::string archive_usage();

}  // namespace ccd::archive
