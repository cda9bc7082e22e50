/*
 * Reads the platform options at the front of the command line and leaves the rest for the program.
 * parse_host_options passes each leading "--" word to apply_option, which splits it and calls the
 * reader for its name. Readers store into HostOptions and return an error text, empty on success;
 * the first error ends the parse.
 */
#include "platform/host/host_options.h"

#include <optional>
#include <string_view>

#include "platform/host/key_names.h"

namespace ccd {

namespace {

// An option word split at its first '='.
struct OptionWord {
  std::string_view name;
  std::optional<std::string_view> value;
};

// A missing value and an empty one stay distinct: "--keys" gives nullopt, "--keys=" an empty view.
// Later '=' signs belong to the value, so "--keys==" asks for the key '='. The views point into
// word, which must outlive the result.
OptionWord split_option(std::string_view word) {
  const size_t equals = word.find('=');
  if (equals == std::string_view::npos) return {word, std::nullopt};
  return {word.substr(0, equals), word.substr(equals + 1)};
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Each option reader stores its value and returns the error text, empty
// if the option is valid.
std::string read_display(const OptionWord& option, HostOptions& options) {
  // An absent value compares unequal to both words, so a bare "--display" ends in the error below.
  if (option.value == "headless") {
    options.display = DisplayChoice::headless;
  } else if (option.value == "window") {
    options.display = DisplayChoice::window;
  } else {
    return "option '--display' needs the value 'headless' or 'window'";
  }
  return {};
}

std::string read_keys(const OptionWord& option, HostOptions& options) {
  std::string_view unknown;
  // "--keys=" is valid and gives an empty list; a bare "--keys" is an error without the
  // unknown-key part. On an error options.keys is not changed.
  const auto keys =
      option.value ? keys_from_list(*option.value, &unknown) : std::nullopt;
  if (keys) {
    options.keys = *keys;
    return {};
  }
  return "option '--keys'" +
         (option.value ? ": unknown key " + quoted(unknown) : "") +
         "; it needs a comma-separated list of key names (F1..F10, Up, "
         "Down, Left, Right, Ins, Del, Home, End, PgUp, PgDn, AltX, Minus, "
         "or one printable character)";
}

std::string read_snapshot(const OptionWord& option, HostOptions& options) {
  if (!option.value || option.value->empty())
    return "option '--snapshot' needs a directory: --snapshot=DIR";
  options.snapshot_dir = std::string(*option.value);
  return {};
}

// Even an empty value is refused, as in "--help=". The flag is only recorded here; acting on it is
// left to the caller.
std::string read_switch(const OptionWord& option, bool& flag) {
  if (option.value) return "option " + quoted(option.name) + " takes no value";
  flag = true;
  return {};
}

std::string apply_option(std::string_view word, HostOptions& options) {
  const OptionWord option = split_option(word);
  if (option.name == "--display") return read_display(option, options);
  if (option.name == "--keys") return read_keys(option, options);
  if (option.name == "--snapshot") return read_snapshot(option, options);
  if (option.name == "--help") return read_switch(option, options.help);
  if (option.name == "--version") return read_switch(option, options.version);
  return "unknown option " + quoted(word);
}

}  // namespace

ParsedOptions parse_host_options(const std::vector<std::string>& words) {
  ParsedOptions parsed;
  size_t next = 0;
  for (; next < words.size(); ++next) {
    const std::string& word = words[next];
    // The first word without "--" starts the program's own arguments, so a single-dash word such
    // as "-x" belongs to the program.
    if (!word.starts_with("--")) break;
    // Stepped over so that it does not reach the program. The words after it are not examined,
    // which lets a picture file name begin with "--".
    if (word == "--") {
      ++next;
      break;
    }
    // A repeated option overwrites the earlier value: "--keys=F1 --keys=F2" leaves F2 alone.
    parsed.error = apply_option(word, parsed.options);
    // Options read before the bad word stay stored, but program_args is still empty.
    if (!parsed.ok()) return parsed;
  }
  // Taken over unchanged, even words that look like options: "--keys=F1 a.pic --help" passes on
  // "a.pic" and "--help", and the help flag stays false.
  parsed.options.program_args.assign(words.begin() + next, words.end());
  return parsed;
}

// The key names are written out here and in the error text of read_keys; a change to kNamedKeys
// needs both updated.
std::string host_usage(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [platform options] <picture file> [800] [nomean] [view]\n"
         "\n"
         "Platform options (before the picture file name):\n"
         "  --display=headless  run without a screen: keys come from "
         "--keys, then Alt+X\n"
         "  --display=window    show the screen in a window (the default "
         "when one can\n"
         "                      be opened)\n"
         "  --keys=LIST         keys typed before any real key, "
         "comma-separated:\n"
         "                      F1..F10, Up, Down, Left, Right, Ins, Del, "
         "Home, End,\n"
         "                      PgUp, PgDn, AltX, Minus, or one printable "
         "character\n"
         "  --snapshot=DIR      write the graphics screen to DIR/000.png, "
         "001.png, ...\n"
         "                      each time the program waits for a key\n"
         "  --help              show this text\n"
         "  --version           show the program's version\n"
         "  --                  end of the platform options\n"
         "\n"
         "The program's own command line:\n"
         "  <picture file>      the picture to show\n"
         "  800                 800 x 600 screen layout instead of 640 x "
         "480\n"
         "  nomean              no mean-value exposure adjustment of the "
         "first view\n"
         "  view                show the picture as loaded first\n";
}

}  // namespace ccd
