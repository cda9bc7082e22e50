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

struct ArchiveOptions {
  Command command = Command::help;
  bool json = false;
  Format format = Format::png;
  std::string to = ".";
  unsigned jobs = 0;  // 0: one a core
  bool force = false;
  bool quiet = false;
  std::optional<FileKind> kind;
  unsigned size = 128;  // thumbnail: the longer side in pixels
  std::vector<std::string> files;
};

// A failure says what is wrong with the words.
Outcome<ArchiveOptions> parse_archive_options(
    const std::vector<std::string>& words);

// The text of --help.
std::string archive_usage();

}  // namespace ccd::archive
