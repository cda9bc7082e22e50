/*
 * Turns the words after the program's name into an ArchiveOptions, or into a failure that says
 * what is wrong. parse_archive_options takes the command from the first word, and a Reader then
 * goes through the rest, where the command decides which options are known. Rules that involve
 * several options are checked only after all words are read, so the order of the options does not
 * matter to them. Defaults that depend on the command are filled in last, because an empty formats
 * list is what shows that --formats was not given.
 */
#include "archive/archive_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "archive/info_fields.h"

namespace ccd::archive {
namespace {

std::optional<Command> command_of(std::string_view word) {
  if (word == "info") return Command::info;
  if (word == "export") return Command::export_files;
  if (word == "sheet") return Command::sheet;
  if (word == "thumbnail") return Command::thumbnail;
  if (word == "--help" || word == "-h" || word == "help") return Command::help;
  if (word == "--version") return Command::version;
  return std::nullopt;
}

// "dos" is no FileKind, so it is missing here: valued handles it before it calls this.
std::optional<FileKind> kind_of(std::string_view word) {
  if (word == "im") return FileKind::im;
  if (word == "act") return FileKind::act;
  if (word == "plain") return FileKind::plain;
  return std::nullopt;
}

// The items of a comma-separated list, empty ones left out.
std::vector<std::string_view> items_of(std::string_view list) {
  // The items are views into the list, so the text behind it must outlive them. "png,,fits," gives
  // png and fits.
  std::vector<std::string_view> items;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    if (!item.empty()) items.push_back(item);
    // Without this break the loop would not end: npos + 1 wraps to 0, and remove_prefix would then
    // take nothing away.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return items;
}

// Reads a whole number of 1 to 1024, for -j and for the thumbnail size alike. from_chars takes no
// leading space or plus sign, and the test of end refuses trailing text, so "8" gives 8 while
// "8x", "+8", "0", "1025" and an empty word give nothing. Zero has to be refused because jobs == 0
// already stands for one a core.
std::optional<unsigned> jobs_of(std::string_view word) {
  unsigned value = 0;
  const auto [end, error] =
      std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value == 0 ||
      value > 1024)
    return std::nullopt;
  return value;
}

// Options that take a value, as --name=VALUE or --name VALUE.
struct Valued {
  std::string_view name;
  std::string_view value;
};

// Walks the words once, with at_ as the position its methods share. option settles flags and
// attached short values itself; an option whose value is the next word goes through with_next,
// which moves at_ on, and the long options end in valued. The words must outlive the Reader, since
// names and values are passed around as views into them.
class Reader {
 public:
  Reader(const std::vector<std::string>& words, ArchiveOptions& options)
      : words_(words), options_(options) {}

  Done run() {
    bool options_end = false;
    // Word 0 is the command, which has been read already.
    for (at_ = 1; at_ < words_.size(); ++at_) {
      const std::string& word = words_[at_];
      // An empty word and a lone "-" count as files, and so does everything after "--", even if it
      // begins with a dash.
      if (options_end || word.empty() || word[0] != '-' || word == "-") {
        options_.files.push_back(word);
      } else if (word == "--") {
        options_end = true;
      } else if (Done done = option(word); !done) {
        return done;
      }
    }
    return {};
  }

 private:
  // A flag that the command does not have is not refused where it is tested. It falls through to
  // the end, where takes_value does not know it: "info --force" thus ends as "unknown option
  // --force".
  Done option(const std::string& word) {
    const bool many = options_.command != Command::thumbnail;
    if (word == "--json" && options_.command == Command::info)
      return set(options_.json);
    if (word == "--csv" && options_.command == Command::info)
      return set(options_.csv);
    if ((word == "-r" || word == "--recursive") && many)
      return set(options_.recursive);
    if (word == "--include-hidden" && many) return set(options_.hidden);
    if (word == "--follow-links" && many) return set(options_.follow_links);
    if (word == "--skip-others" && many) return set(options_.skip_others);
    if (word == "--force" && options_.command != Command::info)
      return set(options_.force);
    if (word == "--quiet" || word == "-q") return set(options_.quiet);
    // Here the value is attached, as in -j4. A dash in third place is left to the later tests, so
    // "-j-4" is reported as an unknown option and not as a bad number.
    if (word.starts_with("-j") && word.size() > 2 && word[2] != '-')
      return jobs(word.substr(2));
    if (word.starts_with("-s") && word.size() > 2 &&
        options_.command == Command::thumbnail)
      return size(word.substr(2));
    if (word == "-j")
      return with_next("-j", [this](std::string_view v) { return jobs(v); });
    const size_t equals = word.find('=');
    // Without an equals sign, equals is npos and the name is the whole word.
    const std::string_view name = std::string_view(word).substr(0, equals);
    if (equals != std::string::npos)
      return valued({name, std::string_view(word).substr(equals + 1)});
    return with_next(name, [this, name](std::string_view v) {
      return valued({name, v});
    });
  }

  template <class Use>
  Done with_next(std::string_view name, Use use) {
    // The name is checked before at_ moves, so that the message shows the option and not the word
    // after it.
    if (!takes_value(name)) return Failure{"unknown option " + words_[at_]};
    if (at_ + 1 >= words_.size())
      return Failure{std::string(name) + " needs a value"};
    // The next word is taken as the value whatever it looks like: "--to --force" names a folder
    // called --force.
    return use(words_[++at_]);
  }

  // The one table of options with a value, and of the commands that know them. with_next and
  // valued both ask it, so a new option of this kind needs an entry here as well as a branch in
  // valued.
  bool takes_value(std::string_view name) const {
    if (name == "-j" || name == "--jobs" || name == "--to")
      return options_.command != Command::info || name != "--to";
    if (name == "--format") return options_.command == Command::export_files;
    if (name == "--formats")
      return options_.command == Command::export_files ||
             options_.command == Command::sheet;
    if (name == "--fields") return options_.command == Command::info;
    if (name == "--files-from") return options_.command != Command::thumbnail;
    if (name == "-s" || name == "--size")
      return options_.command == Command::thumbnail;
    return name == "--kind";
  }

  Done valued(Valued v) {
    // For the --name=VALUE form this is the first check of the name; for --name VALUE, with_next
    // has already made it.
    if (!takes_value(v.name)) return Failure{"unknown option " + words_[at_]};
    if (v.name == "--to") {
      if (v.value.empty()) return Failure{"--to needs a directory"};
      options_.to = std::string(v.value);
      return {};
    }
    if (v.name == "--jobs" || v.name == "-j") return jobs(v.value);
    if (v.name == "-s" || v.name == "--size") return size(v.value);
    if (v.name == "--format") {
      if (v.value == "png")
        options_.format = Format::png;
      else if (v.value == "fits")
        options_.format = Format::fits;
      else
        return Failure{"--format is png or fits"};
      return {};
    }
    if (v.name == "--formats") return formats(v.value);
    if (v.name == "--fields") return fields(v.value);
    if (v.name == "--files-from") {
      if (v.value.empty()) return Failure{"--files-from needs a file"};
      // This option adds up when repeated, whereas a second --to, --formats or --fields replaces
      // the first.
      options_.files_from.emplace_back(v.value);
      return {};
    }
    // Only --kind is left here, as takes_value let no other name through. A kind and dos exclude
    // each other, so each resets the other and the last one given counts.
    if (v.value == "dos") {
      options_.dos_names = true;
      options_.kind.reset();
      return {};
    }
    const std::optional<FileKind> kind = kind_of(v.value);
    if (!kind) return Failure{"--kind is im, act, plain or dos"};
    options_.kind = kind;
    options_.dos_names = false;
    return {};
  }

  Done formats(std::string_view list) {
    options_.formats.clear();
    for (const std::string_view item : items_of(list)) {
      Format format = Format::png;
      if (item == "fits")
        format = Format::fits;
      else if (item != "png")
        return Failure{"--formats is a list of png and fits"};
      // Duplicates are dropped, so "png,fits,png" gives png and fits, and the order of first
      // mention is kept.
      if (std::find(options_.formats.begin(), options_.formats.end(), format) ==
          options_.formats.end())
        options_.formats.push_back(format);
    }
    // A list of nothing but commas has no items and is refused, since an empty formats would later
    // read as the option not being given.
    if (options_.formats.empty())
      return Failure{"--formats is a list of png and fits"};
    return {};
  }

  Done fields(std::string_view list) {
    options_.fields.clear();
    // The names are only collected here; parse_archive_options has pick_fields check them.
    for (const std::string_view item : items_of(list))
      options_.fields.emplace_back(item);
    if (options_.fields.empty()) return Failure{"--fields needs a field name"};
    return {};
  }

  Done jobs(std::string_view value) {
    const std::optional<unsigned> n = jobs_of(value);
    if (!n) return Failure{"-j takes a number of 1 to 1024"};
    options_.jobs = *n;
    return {};
  }

  Done size(std::string_view value) {
    const std::optional<unsigned> n = jobs_of(value);
    if (!n) return Failure{"-s takes a size of 1 to 1024 pixels"};
    options_.size = *n;
    return {};
  }

  Done set(bool& flag) {
    flag = true;
    return {};
  }

  const std::vector<std::string>& words_;
  ArchiveOptions& options_;
  size_t at_ = 1;
};

}  // namespace

Outcome<ArchiveOptions> parse_archive_options(
    const std::vector<std::string>& words) {
  ArchiveOptions options;
  if (words.empty())
    return Failure{"a command is needed: info, export or sheet"};
  const std::optional<Command> command = command_of(words[0]);
  if (!command) return Failure{"unknown command " + words[0]};
  options.command = *command;
  // Help and version return before the other words are read, so whatever follows them is ignored.
  if (*command == Command::help || *command == Command::version) return options;
  if (Done read = Reader(words, options).run(); !read) return read.failure();
  if (options.files.empty() && options.files_from.empty())
    return Failure{"no picture file given"};
  // Only the exact text "-" is refused, which is why "./-" can still name a folder.
  if (options.command == Command::sheet && options.to == kToOutput)
    return Failure{
        "a sheet is a folder of files: --to=- (standard output) "
        "is for export, ./- names a folder called -"};
  if (options.json && options.csv)
    return Failure{"--json and --csv cannot be given together"};
  if (!options.fields.empty()) {
    if (!options.json && !options.csv)
      return Failure{"--fields needs --json or --csv"};
    // run_info takes the result of pick_fields without a test, so unknown names must be stopped
    // here.
    if (const Outcome<FieldList> known = pick_fields(options.fields); !known)
      return known.failure();
  }
  if (options.format && !options.formats.empty())
    return Failure{
        "--format and --formats both say what export writes: give one"};
  // Export with --format=fits gets fits alone, and png alone without it. Info and thumbnail get
  // png too, so the list is not empty for any command that runs.
  if (options.formats.empty())
    options.formats =
        options.command == Command::sheet
            ? std::vector<Format>{Format::png, Format::fits}
            : std::vector<Format>{options.format.value_or(Format::png)};
  // run_thumbnail reads files[0] and files[1] without looking at the count.
  if (options.command == Command::thumbnail && options.files.size() != 2)
    return Failure{"thumbnail takes a picture file and the file to write"};
  return options;
}

// This is fixed text: a changed option, or a changed default such as the 128 pixels of size, has
// to be carried over by hand.
std::string archive_usage() {
  return "Usage: ccdpic info [--json | --csv] [--fields=LIST] [INPUTS] "
         "[-j N] [--quiet]\n"
         "                   FILE...\n"
         "       ccdpic export [--format=png|fits] [--formats=LIST] "
         "[--to=DIR] [--force]\n"
         "                     [INPUTS] [-j N] [--quiet] FILE...\n"
         "       ccdpic sheet [--to=DIR] [--formats=LIST] [--force] [INPUTS] "
         "[-j N]\n"
         "                    [--quiet] FILE...\n"
         "       ccdpic thumbnail [--kind=KIND] [-s SIZE] FILE OUTPUT\n"
         "       ccdpic --help | --version\n"
         "INPUTS: [--kind=im|act|plain|dos] [-r] [--include-hidden] "
         "[--follow-links]\n"
         "        [--files-from=FILE] [--skip-others]\n"
         "\n"
         "info    one line for each picture file: words, JSON Lines "
         "(--json) or CSV\n"
         "        with a header row (--csv); --fields=LIST picks and orders "
         "the fields\n"
         "export  the whole picture, 611 x 576, as PNG or FITS, one file each\n"
         "sheet   a contact sheet (index.html), montage pages and the exports\n"
         "        they link to, sorted by exposure time; run again, it "
         "updates\n"
         "        the files its catalogue.csv names as its own\n"
         "thumbnail  one PNG thumbnail, SIZE pixels on its longer side (128),\n"
         "        for the desktop's file managers (OUTPUT -: standard output)\n"
         "\n"
         "--kind=KIND       take every file as im, act or plain; dos: the "
         "kind from the\n"
         "                  path as given (32 characters), as ccdpic5 "
         "tells it\n"
         "-r, --recursive   walk folders for their files; --include-hidden "
         "enters\n"
         "                  hidden ones, --follow-links links to folders\n"
         "--files-from=FILE the names listed in FILE (-: standard input)\n"
         "--skip-others     files that are no pictures are left out, not "
         "failed\n"
         "--formats=LIST    png, fits or png,fits: the files written (sheet: "
         "both)\n"
         "\n"
         "The exit status is 0 when every file was done, 1 when one failed "
         "and\n"
         "2 for a wrong command line. See ccdpic(1).\n";
}

}  // namespace ccd::archive
