// make_sample: writes one synthetic CCD picture file.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/sample_maker.h"

namespace {

namespace cs = ccd::samples;

// Returned only when write_file fails; every exception caught in main gives 2 instead.
constexpr int exit_write_failed = 1;
constexpr int exit_bad_arguments = 2;
// Upper bound on the buffer make_picture allocates; 4000000 itself passes and 4000001 is refused.
constexpr uint32_t max_length = 4'000'000;

// The defaults quoted here repeat the initialisers of SampleSettings, so change both together.
constexpr const char* usage_text =
    "usage: make_sample --kind=im|act|plain --length=N [--time=UNIX]\n"
    "                   [--seed=N] [--bar-row=N|none] [--bar-step=N]\n"
    "                   [--spikes=N] -o FILE\n"
    "  --kind      file kind: header of 37 (plain), 286 (im) or 370 (act)\n"
    "  --length    file length in bytes, header included (good lengths:\n"
    "              351937 and 352192)\n"
    "  --time      exposure time stamp, UNIX seconds (default 699800865)\n"
    "  --seed      scene seed (default 1)\n"
    "  --bar-row   first-field row where the bar starts, 0..287, or none\n"
    "              (default 150; rows below 2 are not found in every kind)\n"
    "  --bar-step  grey levels added from the bar on, -63..63 (default 12;\n"
    "              at least 7 for the step to count as a bar)\n"
    "  --spikes    number of single-pixel spikes (default 6)\n";

// The two flags are needed because SampleSettings already holds a usable kind and length; without
// them an omitted option would silently take its default.
struct Options {
  cs::SampleSettings settings;
  bool kind_given = false;
  bool length_given = false;
  std::string output;
};

class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Number sets the accepted range: with uint32_t, "-1" and "4294967296" are both refused, while int
// takes "-1".
template <typename Number>
Number parse_number(std::string_view name, std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that doesn't fit, so "12x" yields 12 with stop short
  // of end. Comparing the two rejects trailing text.
  if (text.empty() || error != std::errc{} || stop != end) {
    throw ArgumentError("bad value for " + std::string(name) + ": '" +
                        std::string(text) + "'");
  }
  return value;
}

cs::Kind parse_kind(std::string_view text) {
  if (text == "plain") return cs::Kind::plain;
  if (text == "im") return cs::Kind::im;
  if (text == "act") return cs::Kind::act;
  throw ArgumentError("bad value for --kind: '" + std::string(text) +
                      "' (use im, act or plain)");
}

// "none" becomes -1, the value make_picture takes as no bar. The upper limit isn't tested here:
// 288 parses, then make_picture throws.
int parse_bar_row(std::string_view text) {
  if (text == "none") return -1;
  return parse_number<int>("--bar-row", text);
}

// Splits "--name=value"; nullopt when the argument is not "--name=...".
std::optional<std::string_view> value_of(std::string_view argument,
                                         std::string_view name) {
  // The size test comes first so that indexing the character after the name stays in bounds. A
  // bare "--seed" gives nullopt, while "--seed=" gives an empty value, which parse_number rejects.
  if (argument.size() <= name.size() || !argument.starts_with(name) ||
      argument[name.size()] != '=') {
    return std::nullopt;
  }
  return argument.substr(name.size() + 1);
}

// Returns false only for an unrecognised name; a known name with a bad value throws. A repeated
// option overwrites the earlier value.
bool apply_setting(Options& options, std::string_view argument) {
  cs::SampleSettings& settings = options.settings;
  if (auto v = value_of(argument, "--kind")) {
    settings.kind = parse_kind(*v);
    options.kind_given = true;
  } else if (auto v = value_of(argument, "--length")) {
    settings.length = parse_number<uint32_t>("--length", *v);
    options.length_given = true;
  } else if (auto v = value_of(argument, "--time")) {
    settings.unix_time = parse_number<uint32_t>("--time", *v);
  } else if (auto v = value_of(argument, "--seed")) {
    settings.seed = parse_number<uint32_t>("--seed", *v);
  } else if (auto v = value_of(argument, "--bar-row")) {
    settings.bar_row = parse_bar_row(*v);
  } else if (auto v = value_of(argument, "--bar-step")) {
    settings.bar_step = parse_number<int>("--bar-step", *v);
  } else if (auto v = value_of(argument, "--spikes")) {
    settings.spikes = parse_number<int>("--spikes", *v);
  } else if (auto v = value_of(argument, "--output")) {
    options.output = *v;
  } else {
    return false;
  }
  return true;
}

// Runs after all arguments are read, so options may come in any order.
void check_options(const Options& options) {
  if (!options.kind_given) throw ArgumentError("missing --kind");
  if (!options.length_given) throw ArgumentError("missing --length");
  if (options.output.empty()) throw ArgumentError("missing -o FILE");
  if (options.settings.length > max_length) {
    throw ArgumentError("--length above " + std::to_string(max_length));
  }
}

Options parse_arguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The separate form takes the next argument as it stands, even one starting with a dash, and
    // steps i past it.
    if (argument == "-o") {
      if (i + 1 == argc) throw ArgumentError("-o needs a file name");
      options.output = argv[++i];
    } else if (argument.starts_with("-o") && argument.size() > 2 &&
               argument[2] != '-') {
      // Attached form: "-oa.bin" gives "a.bin". A dash right after "-o" falls through to
      // apply_setting and ends as an unknown argument.
      options.output = argument.substr(2);
    } else if (!apply_setting(options, argument)) {
      throw ArgumentError("unknown argument '" + std::string(argument) + "'");
    }
  }
  check_options(options);
  return options;
}

// Scanned before parsing, so help works even when required options are missing or others are
// malformed.
bool wants_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") return true;
  }
  return false;
}

bool write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes and can itself fail, so the stream state is read only
  // afterwards. A failed open also ends up as false.
  out.close();
  return static_cast<bool>(out);
}

// Only advises on stderr; the picture is still made. With no bar the step is irrelevant, hence the
// bar_row test.
void warn_if_undetectable(const cs::SampleSettings& settings) {
  const int magnitude =
      settings.bar_step < 0 ? -settings.bar_step : settings.bar_step;
  if (settings.bar_row >= 0 && magnitude * ccd::kRowPixels <= 4096) {
    std::fprintf(stderr,
                 "make_sample: warning: a step of %d grey levels is too "
                 "small to show as a bar (needs 7 or more)\n",
                 settings.bar_step);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (wants_help(argc, argv)) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  try {
    const Options options = parse_arguments(argc, argv);
    warn_if_undetectable(options.settings);
    // Range errors in the settings surface here as exceptions. A length that reaches no complete
    // row also throws unless --spikes=0, since spikes need room.
    const std::vector<uint8_t> bytes = cs::make_picture(options.settings);
    if (!write_file(options.output, bytes)) {
      std::fprintf(stderr, "make_sample: cannot write '%s'\n",
                   options.output.c_str());
      return exit_write_failed;
    }
    return 0;
  } catch (const std::exception& error) {
    // Catches ArgumentError and the exceptions of make_picture alike, so both report in the same
    // form.
    std::fprintf(stderr, "make_sample: %s (see make_sample --help)\n",
                 error.what());
    return exit_bad_arguments;
  }
}
