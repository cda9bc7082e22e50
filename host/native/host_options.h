// The platform options that stand before the program's own command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/host_display.h"
#include "host/displays/terminal/symbol_sets.h"
#include "host/displays/terminal/terminal_form.h"
#include "support/outcome.h"

namespace ccd {

enum class DisplayChoice { automatic, headless, window, terminal };

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  std::vector<PcKey> keys;    // typed before any real key
  std::string snapshot_dir;   // empty: no snapshots
  std::string export_path;    // empty: no export of the loaded picture
  bool export_force = false;  // the export may replace an existing file
  WindowStart window;         // --scale, --fullscreen
  TerminalForm terminal_form = TerminalForm::automatic;  // --terminal
  // --symbols: what a picture of symbols is drawn with; nullopt: what the
  // terminal's fonts are known to hold.
  std::optional<SymbolSet> symbols;
  // --kind: "im", "act" or "plain"; "name": by the file's own name, however
  // long the path before it; empty: by the first 32 characters of the name.
  std::string kind;
  bool help = false;
  bool version = false;
  // The program's own words after its name: the picture file name first.
  std::vector<std::string> program_args;
  // Words after the picture file name that name a platform option: they
  // go to the program as its words, as everything there does.
  std::vector<std::string> late_options;
};

// The options, or the failure that names the faulty one.
using ParsedOptions = Outcome<HostOptions>;

// Reads the words after the program name. Platform options begin with
// '-' (-h and -V are --help and --version); the first word that does not,
// and everything after it, belongs to the program. A bare "--" ends the
// platform options, so that a picture file name may itself begin with
// '-'. An option that takes a value has it after '=' or in the next word.
// Several --keys and --keys-file add up in order; any other repeated
// option takes its last value.
ParsedOptions parse_host_options(const std::vector<std::string>& words);

// The --help text for the program named.
std::string host_usage(std::string_view program);

}  // namespace ccd
