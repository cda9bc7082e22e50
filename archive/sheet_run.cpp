#include "archive/sheet_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/contact_sheet.h"
#include "archive/info_lines.h"
#include "archive/parallel_files.h"
#include "archive/sheet_catalogue.h"
#include "archive/sheet_outputs.h"
#include "support/owned_fd.h"
#include "support/whole_read.h"

namespace ccd::archive {
namespace {

constexpr const char* kPageName = "index.html";

// How the kind of each picture is found: it changes what is exported.
std::string read_as(const ArchiveOptions& o) {
  if (o.kind) return kind_name(*o.kind);
  return o.dos_names ? "dos" : "name";
}

// The time an implausible stamp gives is shown too, as info shows it,
// beside the badge that says it is implausible.
std::string time_words(const PictureRecord& r) {
  return r.stamp ? rfc3339_of(*r.stamp) : "no time stamp";
}

std::string time_badge(const PictureRecord& r) {
  if (!r.stamp) return "no time stamp";
  return r.plausible ? "" : "implausible time stamp";
}

// "1992-03-05 13:07:45" from "1992-03-05T13:07:45Z".
std::string short_time(const PictureRecord& r) {
  if (!r.stamp) return "no time stamp";
  if (!r.plausible) return "implausible time";
  std::string text = rfc3339_of(*r.stamp);
  text[10] = ' ';
  text.pop_back();
  return text;
}

// The catalogue found in the sheet's folder, and how the new one replaces
// it.
struct FoundCatalogue {
  Catalogue rows;
  Existing existing = Existing::refuse;
  std::string text;  // as read, so that an unchanged one is not rewritten
  // One that could not be read (--force): removed before the new one is
  // written, which then has the mode of a new file, not the old one's.
  bool unreadable = false;
};

Outcome<std::optional<std::string>> catalogue_bytes(const OutputFolder& to) {
  const OwnedFd file(::openat(to.fd(), kCatalogueName,
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT) return std::optional<std::string>();
    return failure_of(errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failure_of(errno);
  if (!S_ISREG(info.st_mode)) return Failure{"it is not a regular file"};
  Outcome<std::string> text = read_to_end(file.get());
  if (!text) return text.failure();
  return std::optional<std::string>(text.take());
}

constexpr const char* kNothingChanged =
    ", so nothing was changed (--force makes the sheet afresh, replacing "
    "what is in the way)";

// Missing: a first run. Unreadable or not a catalogue: the run stops
// before it changes anything, unless --force starts afresh; rewriting it
// would lose what it says, and it may be someone's file of that name.
Outcome<FoundCatalogue> read_catalogue(const OutputFolder& to, bool force) {
  const std::string shown = (to.path() / kCatalogueName).string();
  Outcome<std::optional<std::string>> text = catalogue_bytes(to);
  if (!text && force)
    return FoundCatalogue{.rows = {},
                          .existing = Existing::refuse,
                          .text = {},
                          .unreadable = true};
  if (!text)
    return Failure{shown + ": it cannot be read (" + text.reason() + ")" +
                   kNothingChanged};
  if (!*text) return FoundCatalogue{};
  Outcome<Catalogue> rows = parse_catalogue(**text);
  if (rows)
    return FoundCatalogue{.rows = rows.take(),
                          .existing = Existing::replace,
                          .text = std::move(**text)};
  if (force) return FoundCatalogue{{}, Existing::replace, {}};
  return Failure{shown + ": " + rows.reason() + kNothingChanged};
}

const CatalogueRow* recorded(const Catalogue& catalogue,
                             const std::string& output) {
  const auto found = catalogue.find(output);
  return found == catalogue.end() ? nullptr : &found->second;
}

// What the run did to the files of one picture, or of the page.
struct SheetPart {
  std::optional<SheetEntry> entry;
  std::vector<CatalogueRow> rows;  // the sheet's own
  std::vector<std::string> considered;
};

struct SheetPlace {
  ArchiveRun& run;
  const Catalogue& catalogue;
  std::string read_as;
};

OutputPlan plan_for(const std::string& output, const CatalogueRow& made_from,
                    OutputUse use) {
  OutputPlan plan;
  plan.output = output;
  plan.made_from = made_from;
  plan.use = use;
  return plan;
}

// Puts one file in place; whether it is there to be linked. input: the
// picture it is made from, none for a page of the sheet.
bool put(SheetPlace& place, SheetPart& part, OutputPlan plan,
         const MakeBytes& bytes, const InputFile* input) {
  plan.recorded = recorded(place.catalogue, plan.output);
  plan.force = place.run.options().force;
  part.considered.push_back(plan.output);
  Outcome<PlacedOutput> placed = place_output(place.run.to(), plan, bytes);
  if (!placed) {
    if (input)
      place.run.fail(*input, placed.reason());
    else
      place.run.fail(placed.reason());
    // A file that could not be replaced is as it was: still the sheet's.
    if (plan.recorded) part.rows.push_back(*plan.recorded);
    return false;
  }
  if (placed->kept && input) place.run.fail_in_turn(*input, *placed->kept);
  if (placed->kept && !input) place.run.fail(*placed->kept);
  if (placed->row) part.rows.push_back(std::move(*placed->row));
  return true;
}

// The export's bytes as export writes them, kept for the catalogue's
// digest.
Outcome<std::vector<uint8_t>> export_bytes(const PictureRecord& record,
                                           Format format, PngEncoder& encoder) {
  std::vector<uint8_t> bytes;
  const Done made = with_export_bytes(record, format, encoder,
                                      [&](std::span<const uint8_t> made) {
                                        bytes.assign(made.begin(), made.end());
                                        return Done{};
                                      });
  if (!made) return made.failure();
  return bytes;
}

Outcome<std::vector<uint8_t>> thumbnail_bytes(const GreyPicture& t,
                                              PngEncoder& encoder) {
  const PngFileBytes png =
      encoder.grey_png({t.width, t.height, t.pixels}, {}, kSheetFilter);
  if (!png) return png.failure();
  return std::vector<uint8_t>(png->begin(), png->end());
}

SheetEntry entry_of(const PictureRecord& r, const InputFile& input) {
  return {.name = input.relative,
          .time = time_words(r),
          .time_badge = time_badge(r),
          .verdict = r.good_length ? "a known good length"
                                   : "another length, may be corrupted",
          .good_length = r.good_length,
          .has_time = r.plausible,
          .sort_time = r.stamp ? rfc3339_of(*r.stamp) : "",
          .short_time = short_time(r),
          .thumbnail = thumbnail_of(r.picture)};
}

// A picture that cannot be read now keeps what the sheet made of it.
SheetPart kept_as_it_was(const Catalogue& catalogue, const InputFile& input) {
  SheetPart part;
  for (const auto& [output, row] : catalogue)
    if (row.input == input.relative) {
      part.considered.push_back(output);
      part.rows.push_back(row);
    }
  return part;
}

// The exports and thumbnail of one picture, each written only when it is
// missing or out of date; every picture is read and hashed all the same,
// which is how an unchanged one is known.
SheetPart sheet_picture(SheetPlace& place, const InputFile& input,
                        PngEncoder& encoder) {
  ArchiveRun& run = place.run;
  const Outcome<std::optional<PictureRecord>> loaded_record =
      loaded(run, input, true, true);
  if (!loaded_record) {
    run.fail(input, loaded_record.reason());
    return kept_as_it_was(place.catalogue, input);
  }
  SheetPart part;
  if (!*loaded_record) return part;
  const PictureRecord& record = **loaded_record;
  SheetEntry entry = entry_of(record, input);
  const CatalogueRow made_from{input.relative, record.sha256, "", "",
                               input.path,     place.read_as};
  for (const Format format : run.options().formats) {
    const bool there = put(
        place, part,
        plan_for(export_name(input.relative, format), made_from,
                 OutputUse::export_file),
        [&] { return export_bytes(record, format, encoder); }, &input);
    (format == Format::png ? entry.png : entry.fits) = there;
  }
  put(
      place, part,
      plan_for(thumbnail_name(input.relative), made_from,
               OutputUse::sheet_file),
      [&] { return thumbnail_bytes(entry.thumbnail, encoder); }, &input);
  part.entry = std::move(entry);
  return part;
}

// A page of the sheet, written when its bytes differ from the file's.
void put_page(SheetPlace& place, SheetPart& part, const std::string& name,
              std::vector<uint8_t> bytes) {
  OutputPlan plan = plan_for(name, {}, OutputUse::sheet_file);
  plan.page_sha256 = sha256_hex(bytes);
  put(
      place, part, std::move(plan),
      [&]() -> Outcome<std::vector<uint8_t>> { return std::move(bytes); },
      nullptr);
}

// The page and its montage pages, each page encoded on a worker of its own.
SheetPart sheet_pages(SheetPlace& place, std::vector<SheetEntry>& entries) {
  ArchiveRun& run = place.run;
  sort_by_time(entries);
  const size_t count = montage_page_count(entries.size());
  std::vector<Outcome<std::vector<uint8_t>>> pngs(
      count, Failure{"the montage page was not made"});
  for_each_file(
      count, run.jobs(),
      [&](size_t i, unsigned worker) -> std::string {
        const GreyPicture page = montage_page(entries, i);
        pngs[i] = thumbnail_bytes(page, run.encoder(worker));
        return "";
      },
      [](size_t, const std::string&) {});
  SheetPart part;
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    names.push_back(montage_page_name(i));
    if (pngs[i])
      put_page(place, part, names.back(), pngs[i].take());
    else
      run.fail((run.to().path() / names.back()).string() + ": " +
               pngs[i].reason());
  }
  const std::string page = sheet_html(entries, names);
  put_page(place, part, kPageName,
           std::vector<uint8_t>(page.begin(), page.end()));
  return part;
}

// What the catalogue named and the run no longer makes: pictures left out
// of the collection, formats no longer asked for, montage pages past the
// new count.
void remove_old(ArchiveRun& run, const Catalogue& catalogue,
                const std::set<std::string>& considered) {
  for (const auto& [output, row] : catalogue) {
    if (considered.count(output)) continue;
    Outcome<std::optional<std::string>> removed = remove_if_ours(run.to(), row);
    if (!removed)
      run.fail(removed.reason());
    else if (*removed)
      run.fail(**removed);
  }
}

void write_catalogue(ArchiveRun& run, const FoundCatalogue& found,
                     const std::vector<CatalogueRow>& rows) {
  const std::string text = catalogue_text(rows);
  if (found.existing == Existing::replace && text == found.text) return;
  if (found.unreadable && ::unlinkat(run.to().fd(), kCatalogueName, 0) != 0 &&
      errno != ENOENT) {
    run.fail((run.to().path() / kCatalogueName).string() +
             ": it cannot be replaced: " + failure_of(errno).reason);
    return;
  }
  if (Done written = write_file(run.to(), kCatalogueName, found.existing,
                                std::vector<uint8_t>(text.begin(), text.end()));
      !written)
    run.fail(written.reason());
}

// Who a name below the sheet's folder is taken by: a file of the page, of
// the montage or of a picture, or a folder that a picture's files are in.
struct Claim {
  std::string owner;
  bool folder = false;
};
using Claims = std::map<std::string, Claim>;

// Why output cannot be the picture's: none while the name and the folders
// on its way are free, or folders only.
std::optional<std::string> taken(const Claims& claims,
                                 const std::string& output) {
  if (const auto claim = claims.find(output); claim != claims.end())
    return "its sheet file " + output + " is already " +
           (claim->second.folder ? "a folder, for the files of " : "that of ") +
           claim->second.owner;
  for (size_t slash = output.find('/'); slash != std::string::npos;
       slash = output.find('/', slash + 1))
    if (const auto claim = claims.find(output.substr(0, slash));
        claim != claims.end() && !claim->second.folder)
      return "its sheet file " + output + " would be in " + claim->first +
             ", a file of " + claim->second.owner;
  return std::nullopt;
}

void claim(Claims& claims, const std::string& output,
           const std::string& owner) {
  claims.emplace(output, Claim{owner, false});
  for (size_t slash = output.find('/'); slash != std::string::npos;
       slash = output.find('/', slash + 1))
    claims.emplace(output.substr(0, slash), Claim{owner, true});
}

// The files of each picture, which must be its alone, and stand where no
// other file of the sheet's is a folder: an input "thumbs/x" would export
// onto the thumbnail of "x", one called "montage-001" onto the first
// montage page, "index.html/x" into a folder where the page belongs. A
// picture whose file is taken, by the sheet's own pages or by a picture
// before it, is left out, found before any worker writes: why, for each
// picture left out, reported in the picture's turn.
std::vector<std::vector<std::string>> clashing_outputs(ArchiveRun& run) {
  const std::vector<InputFile>& inputs = run.inputs();
  Claims claims = {{kPageName, {"the page"}}, {kCatalogueName, {"the page"}}};
  for (size_t page = 0; page < montage_page_count(inputs.size()); ++page)
    claims.emplace(montage_page_name(page), Claim{"the montage"});
  std::vector<std::vector<std::string>> clashing(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = inputs[i].relative;
    std::vector<std::string> outputs = {thumbnail_name(name)};
    for (const Format format : run.options().formats)
      outputs.push_back(export_name(name, format));
    for (const std::string& output : outputs)
      if (const std::optional<std::string> why = taken(claims, output))
        clashing[i].push_back(*why + ", so it is left out");
    if (!clashing[i].empty()) continue;
    for (const std::string& output : outputs) claim(claims, output, name);
  }
  return clashing;
}

// One sheet run at a time in a folder: a second waits for the first to
// end, then finds its files up to date, rather than each taking the
// other's new files for someone else's. The lock is the folder's own
// (flock), let go when the run ends, however it ends.
Outcome<OwnedFd> sheet_lock(ArchiveRun& run) {
  OwnedFd folder(
      ::openat(run.to().fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return failure_of(errno);
  if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) return folder;
  if (errno != EWOULDBLOCK) return failure_of(errno);
  run.note(run.to().path().string() +
           ": another sheet is being made here; waiting for it to end");
  while (::flock(folder.get(), LOCK_EX) != 0)
    if (errno != EINTR) return failure_of(errno);
  return folder;
}

}  // namespace

int run_sheet(ArchiveRun& run) {
  const ArchiveOptions& o = run.options();
  const Outcome<OwnedFd> lock = sheet_lock(run);
  if (!lock) {
    run.fail(run.to().path().string() + ": " + lock.reason());
    return 1;
  }
  Outcome<FoundCatalogue> found = read_catalogue(run.to(), o.force);
  if (!found) {
    run.fail(found.reason());
    return 1;
  }
  SheetPlace place{run, found->rows, read_as(o)};
  const std::vector<InputFile>& inputs = run.inputs();
  std::vector<SheetPart> parts(inputs.size());
  const std::vector<std::vector<std::string>> clashing = clashing_outputs(run);
  run.each_input(
      [&](size_t i, unsigned worker) -> std::string {
        for (const std::string& why : clashing[i]) run.fail(inputs[i], why);
        if (clashing[i].empty())
          parts[i] = sheet_picture(place, inputs[i], run.encoder(worker));
        return "";
      },
      [&](size_t, const std::string&) { run.done(); });
  std::vector<SheetEntry> entries;
  for (SheetPart& part : parts)
    if (part.entry) entries.push_back(std::move(*part.entry));
  parts.push_back(sheet_pages(place, entries));
  std::vector<CatalogueRow> rows;
  std::set<std::string> considered;
  for (SheetPart& part : parts) {
    rows.insert(rows.end(), part.rows.begin(), part.rows.end());
    considered.insert(part.considered.begin(), part.considered.end());
  }
  remove_old(run, found->rows, considered);
  write_catalogue(run, *found, rows);
  return run.failed() ? 1 : 0;
}

}  // namespace ccd::archive
