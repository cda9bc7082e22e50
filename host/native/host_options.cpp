/*
 * Reads the words before the picture file name into HostOptions. parse_host_options walks the
 * words, and apply_option splits one at '=', finds its rule in kRules and passes the value to that
 * rule's reader. The reader checks and stores the value or returns a Failure, and the first
 * Failure ends the parse. A new option therefore needs a reader, a row in kRules and a line in
 * host_usage, which is written by hand.
 */
#include "host/native/host_options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/common/key_names.h"
#include "host/native/keys_file.h"

namespace ccd {

namespace {

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Serves only the error text of read_keys. The names accepted are decided by keys_from_list, so a
// change there has to be repeated here and in host_usage.
constexpr std::string_view kKeyNames =
    "F1..F10, Up, Down, Left, Right, Ins, Del, Home, End, PgUp, PgDn, AltX, "
    "Minus, or one printable character";

// Each option reader stores its value, or fails naming the option. The value is
// absent when the option was given without one and no word follows it.
using OptionValue = std::optional<std::string_view>;

// An absent value compares unequal to every literal, so a bare --display ends in the same failure
// as a wrong word. The automatic choice has no name here; it is what remains when the option is
// not given.
Done read_display(OptionValue value, HostOptions& options) {
  if (value == "headless") {
    options.display = DisplayChoice::headless;
  } else if (value == "window") {
    options.display = DisplayChoice::window;
  } else if (value == "terminal") {
    options.display = DisplayChoice::terminal;
  } else {
    return Failure{
        "option '--display' needs the value 'headless', 'window' or "
        "'terminal'"};
  }
  return {};
}

Done read_terminal(OptionValue value, HostOptions& options) {
  // The accepted names come from the table, but the failure text below spells them out and has to
  // be kept in step with it.
  for (const auto& [name, form] : kNamedTerminalForms) {
    if (value == name) {
      options.terminal_form = form;
      return {};
    }
  }
  return Failure{
      "option '--terminal' needs the value 'kitty', 'iterm', 'sixel' or "
      "'symbols'"};
}

Done read_symbols(OptionValue value, HostOptions& options) {
#ifdef CCD_HAVE_TERMINAL
  // The test on value comes first because an absent one must not be dereferenced. A missing value
  // and an unknown class then share one failure.
  if (const auto set = value ? symbol_set_named(*value) : std::nullopt) {
    options.symbols = set;
    return {};
  }
  return Failure{
      "option '--symbols' needs classes of symbols joined by '+', such as "
      "--symbols=block+ascii; the classes are " +
      symbol_class_names()};
#else
  (void)value;
  (void)options;
  return Failure{"option '--symbols': this build has no terminal display"};
#endif
}

// Appends and never replaces, which is what lets repeated key options add up: --keys=F2 followed
// by --keys=F5 leaves F2, F5.
void add_keys(const std::vector<PcKey>& keys, HostOptions& options) {
  options.keys.insert(options.keys.end(), keys.begin(), keys.end());
}

Done read_keys(OptionValue value, HostOptions& options) {
  std::string_view unknown;
  // keys_from_list reports the offending name through unknown. The message quotes it only when a
  // value was given, since otherwise there was no list to find it in.
  const auto keys = value ? keys_from_list(*value, &unknown) : std::nullopt;
  if (keys) {
    add_keys(*keys, options);
    return {};
  }
  return Failure{"option '--keys'" +
                 (value ? ": unknown key " + quoted(unknown) : "") +
                 "; it needs a comma-separated list of key names (" +
                 std::string(kKeyNames) + ")"};
}

Done read_keys_file(OptionValue value, HostOptions& options) {
  // An empty value, as in --keys-file=, is refused like a missing one, so keys_from_file is not
  // called with an empty name.
  if (!value || value->empty())
    return Failure{
        "option '--keys-file' needs a file: --keys-file=FILE ('-' for "
        "standard input)"};
  // Read into a local list first, so options.keys gains nothing from a file that fails.
  std::vector<PcKey> keys;
  if (const Done read = keys_from_file(std::string(*value), keys); !read)
    return Failure{"option '--keys-file': " + read.reason()};
  add_keys(keys, options);
  return {};
}

Done read_snapshot(OptionValue value, HostOptions& options) {
  // An empty directory has to be refused here, because an empty snapshot_dir means that no
  // snapshots are wanted.
  if (!value || value->empty())
    return Failure{"option '--snapshot' needs a directory: --snapshot=DIR"};
  options.snapshot_dir = std::string(*value);
  return {};
}

Done read_export(OptionValue value, HostOptions& options) {
  // As with the snapshot directory, an empty path would read as no export at all.
  if (!value || value->empty())
    return Failure{
        "option '--export' needs a file name: --export=FILE.png ('-' for "
        "standard output)"};
  options.export_path = std::string(*value);
  return {};
}

Done read_kind(OptionValue value, HostOptions& options) {
  // A match proves that the value is present, so the dereference below is valid.
  if (value == "im" || value == "act" || value == "plain" || value == "name") {
    options.kind = std::string(*value);
    return {};
  }
  return Failure{
      "option '--kind' needs the value 'im', 'act', 'plain' or 'name'"};
}

Done read_scale(OptionValue value, HostOptions& options) {
  // A missing value becomes empty text and fails the same test as a faulty one.
  const std::string_view text = value.value_or("");
  int scale = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), scale);
  // from_chars stops at the first character that is no digit, so "2x" yields 2 with end short of
  // the text, and the comparison of end refuses it. "-1" parses completely and fails the range
  // test; a number too large for int sets error.
  if (text.empty() || error != std::errc() ||
      end != text.data() + text.size() || scale < 1 ||
      scale > kLargestWindowScale)
    return Failure{"option '--scale' needs a whole number from 1 to " +
                   std::to_string(kLargestWindowScale) + ": --scale=N"};
  options.window.scale = scale;
  return {};
}

// How an option is read: by name, whether it takes a value, and the
// reader that stores it. A switch's reader is called without a value.
struct OptionRule {
  std::string_view name;
  // When true, apply_option may use up the following word as the value.
  bool takes_value;
  // A plain function pointer: the lambdas in kRules convert to it because they capture nothing.
  Done (*read)(OptionValue value, HostOptions& options);
};

constexpr OptionRule kRules[] = {
    {"--display", true, read_display},
    {"--terminal", true, read_terminal},
    {"--symbols", true, read_symbols},
    {"--keys", true, read_keys},
    {"--keys-file", true, read_keys_file},
    {"--snapshot", true, read_snapshot},
    {"--export", true, read_export},
    {"--export-force", false,
     [](OptionValue, HostOptions& o) { return o.export_force = true, Done(); }},
    {"--kind", true, read_kind},
    {"--scale", true, read_scale},
    {"--fullscreen", false,
     [](OptionValue, HostOptions& o) {
       // The comma sets the flag first and then yields an empty Done, which means success.
       return o.window.fullscreen = true, Done();
     }},
    {"--help", false,
     [](OptionValue, HostOptions& o) { return o.help = true, Done(); }},
    {"--version", false,
     [](OptionValue, HostOptions& o) { return o.version = true, Done(); }},
};

// The short forms, as GNU programs have them.
constexpr std::pair<std::string_view, std::string_view> kShortNames[] = {
    {"-h", "--help"}, {"-V", "--version"}};

// A short name is first swapped for its long one, so kRules needs no rows for -h and -V. Names
// must match in full; abbreviations are not recognised. The pointer returned leads into the
// constant table and stays valid.
const OptionRule* rule_named(std::string_view name) {
  for (const auto& [short_name, long_name] : kShortNames)
    if (name == short_name) name = long_name;
  for (const OptionRule& rule : kRules)
    if (rule.name == name) return &rule;
  return nullptr;
}

// A lone "-" is not an option and so ends the options as the program's first word. "--" does pass
// this test, which is why parse_host_options checks for it before calling apply_option.
bool is_option_word(std::string_view word) {
  return word.size() > 1 && word.front() == '-';
}

// Whether a word names a platform option, with or without its value.
bool names_option(std::string_view word) {
  // Without '=' find gives npos, and substr then keeps the whole word. "--scale=2" is looked up as
  // "--scale".
  return is_option_word(word) &&
         rule_named(word.substr(0, word.find('='))) != nullptr;
}

// Reads the option at words[next], and its value from the next word when
// it takes one and was not given one with '='; next then moves past the
// words used.
Done apply_option(const std::vector<std::string>& words, size_t& next,
                  HostOptions& options) {
  // word, name and value are views into words, so a reader has to copy what it keeps, as those
  // that store text do.
  const std::string_view word = words[next++];
  const size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  OptionValue value;
  // "--keys=" gives a value that is present but empty, so the next word is not taken for it;
  // "--keys" alone leaves value absent.
  if (equals != std::string_view::npos) value = word.substr(equals + 1);
  const OptionRule* rule = rule_named(name);
  if (rule == nullptr) return Failure{"unknown option " + quoted(word)};
  if (!rule->takes_value) {
    if (value) return Failure{"option " + quoted(name) + " takes no value"};
    return rule->read(std::nullopt, options);
  }
  // The next word is taken whatever it looks like. That makes "--export -" work, but "--kind
  // --help" also hands "--help" to read_kind, which refuses it. At the end of the words value
  // stays absent and the reader reports it.
  if (!value && next < words.size()) value = words[next++];
  return rule->read(value, options);
}

}  // namespace

// For the words "--scale", "2", "a.im", "--kind=im" the loop stops with next at 2. program_args
// becomes "a.im", "--kind=im", and late_options holds "--kind=im", which had no effect on
// options.kind.
ParsedOptions parse_host_options(const std::vector<std::string>& words) {
  HostOptions options;
  size_t next = 0;
  while (next < words.size()) {
    const std::string& word = words[next];
    if (!is_option_word(word)) break;
    // The "--" itself is dropped, and the word after it becomes the file name even if it begins
    // with '-'.
    if (word == "--") {
      ++next;
      break;
    }
    // apply_option moves next on by one or two words, which is what brings the loop to its end.
    if (Done applied = apply_option(words, next, options); !applied)
      return applied.failure();
  }
  options.program_args.assign(words.begin() + next, words.end());
  // Starts one past the file name, so that a file called "--help" and given after "--" is not
  // reported as late. With no words left next equals the size and the loop does not run.
  for (size_t i = next + 1; i < words.size(); ++i)
    if (names_option(words[i])) options.late_options.push_back(words[i]);
  return options;
}

// The option names, key names and the scale range 1 to 8 are literal text here, so a change to
// kRules or kLargestWindowScale has to be carried over by hand.
std::string host_usage(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [platform options] <picture file> [800] [nomean] [view] [nomsg]\n"
         "\n"
         "Option words (after the picture file, in any case):\n"
         "  800                 800 x 600 screen layout instead of 640 x "
         "480\n"
         "  nomean              no mean-value exposure adjustment of the "
         "first view\n"
         "  view                show the picture as loaded first\n"
         "  nomsg               start without the status panel\n"
         "\n"
         "Platform options (before the picture file name); an option that "
         "takes a value\n"
         "may be written --option=VALUE or --option VALUE:\n"
         "  --display=headless  run without a screen: keys come from "
         "--keys, then Alt+X\n"
         "  --display=window    show the screen in a window (the default "
         "when one can\n"
         "                      be opened)\n"
         "  --display=terminal  show the screen in this terminal (the "
         "default without a\n"
         "                      window when keys and output are a "
         "terminal)\n"
         "  --terminal=FORM     how the terminal shows it: kitty, iterm, "
         "sixel or\n"
         "                      symbols (default: what the terminal "
         "speaks)\n"
         "  --symbols=SET       the characters of symbols, classes joined by "
         "'+': ascii,\n"
         "                      block, console, sextant, wedge, braille, ... "
         "or all\n"
         "                      (default: what the terminal's fonts are "
         "known to hold)\n"
         "  --keys=LIST         keys typed before any real key, "
         "comma-separated:\n"
         "                      F1..F10, Up, Down, Left, Right, Ins, Del, "
         "Home, End,\n"
         "                      PgUp, PgDn, AltX, Minus, or one printable "
         "character\n"
         "  --keys-file=FILE    the same key names from a file ('-': "
         "standard input),\n"
         "                      separated by commas, blanks or line breaks; "
         "several\n"
         "                      --keys and --keys-file add up in order\n"
         "  --snapshot=DIR      write the graphics screen to DIR/000.png, "
         "001.png, ...\n"
         "                      each time the program waits for a key\n"
         "  --export=FILE.png   after loading, write the whole picture to "
         "FILE.png:\n"
         "                      611 x 576, 8-bit grey, the file's own bytes, "
         "with its\n"
         "                      exposure time; an existing file is kept; "
         "'-': standard\n"
         "                      output (the text screen then goes to "
         "standard error)\n"
         "  --export-force      let --export replace an existing file\n"
         "  --fullscreen        open the window on the full screen\n"
         "  --scale=N           open the window at N times the screen size "
         "(1 to 8)\n"
         "  --kind=KIND         read the picture file as KIND: im, act or "
         "plain, whatever\n"
         "                      its name says; name: as the file's own name "
         "says, however\n"
         "                      long the path before it\n"
         "  -h, --help          show this text\n"
         "  -V, --version       show the program's version\n"
         "  --                  end of the platform options\n"
         "\n"
         "Keys:\n"
         "  F2 edit mode, F5 normal view, F6/F7/F8 turned by 90/180/270 "
         "degrees\n"
         "  Left/Right brightness -/+10 %; Home/End upper/lower part (640 x "
         "480)\n"
         "  in edit mode: Up/Down whole picture darker/lighter, Ins/Del the "
         "part above\n"
         "  the bar darker/lighter, PgUp/PgDn the bar rows darker/lighter\n"
         "  - or Alt+X ends the run; in the window Alt+Enter full screen, "
         "F12 screenshot\n"
         "  (F12 in the terminal too)\n"
         "\n"
         "See the manual page " +
         name + "(1).\n";
}

}  // namespace ccd
