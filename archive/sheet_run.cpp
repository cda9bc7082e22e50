#include "archive/sheet_run.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/contact_sheet.h"
#include "archive/info_lines.h"
#include "archive/parallel_files.h"
#include "archive/thumbnail.h"

namespace ccd::archive {
namespace {

std::string time_words(const PictureRecord& r) {
  if (!r.stamp) return "no time stamp";
  if (!r.plausible) return "implausible time stamp";
  return rfc3339_of(*r.stamp);
}

// The sheet's exports: written when missing, kept when there (so that a
// sheet follows an export run), replaced with --force.
Done sheet_exports(const PictureRecord& record, const OutputFolder& to,
                   const ArchiveOptions& o, PngEncoder& encoder) {
  const Existing existing = o.force ? Existing::replace : Existing::keep;
  for (const Format format : o.formats)
    if (Done done = export_one(record, format, to, existing, encoder); !done)
      return done;
  return {};
}

// The folders of a sheet: --to and its thumbs.
struct SheetFolders {
  const OutputFolder& to;
  OutputFolder thumbs;
};

// None for a file left out.
Outcome<std::optional<SheetEntry>> sheet_entry(ArchiveRun& run,
                                               const InputFile& input,
                                               const SheetFolders& folders,
                                               PngEncoder& encoder) {
  const ArchiveOptions& o = run.options();
  const Outcome<std::optional<PictureRecord>> loaded_record =
      loaded(run, input, true);
  if (!loaded_record) return loaded_record.failure();
  if (!*loaded_record) return std::optional<SheetEntry>();
  const PictureRecord* const record = &**loaded_record;
  if (Done done = sheet_exports(*record, folders.to, o, encoder); !done)
    return done.failure();
  SheetEntry entry{
      .name = input.relative,
      .file_stem = input.relative,
      .time = time_words(*record),
      .verdict = record->good_length ? "a known good length"
                                     : "another length, may be corrupted",
      .has_time = record->plausible,
      .sort_time = record->stamp ? rfc3339_of(*record->stamp) : "",
      .thumbnail = thumbnail_of(record->picture),
  };
  const GreyPicture& t = entry.thumbnail;
  const PngFileBytes png =
      encoder.grey_png({t.width, t.height, t.pixels}, {}, kSheetFilter);
  if (!png) return png.failure();
  const std::filesystem::path thumb = entry.file_stem + ".png";
  Outcome<OutputFolder> holder = folders.thumbs.holding(thumb);
  if (!holder) return holder.failure();
  if (Done done = write_file(*holder, thumb.filename().string(),
                             for_export(o.force), *png);
      !done)
    return done.failure();
  return std::optional<SheetEntry>(std::move(entry));
}

Done write_sheet(std::vector<SheetEntry>& entries, const ArchiveOptions& o,
                 const OutputFolder& to) {
  sort_by_time(entries);
  const std::string page = sheet_html(entries);
  if (Done done = write_file(to, "index.html", for_export(o.force),
                             std::vector<uint8_t>(page.begin(), page.end()));
      !done)
    return done;
  const GreyPicture montage = sheet_montage(entries);
  if (montage.pixels.empty()) return {};
  const Outcome<std::vector<uint8_t>> png = encode_grey_png(
      {montage.width, montage.height, montage.pixels}, {}, kSheetFilter);
  if (!png) return png.failure();
  return write_file(to, "montage.png", for_export(o.force), *png);
}

}  // namespace

int run_sheet(ArchiveRun& run) {
  const ArchiveOptions& o = run.options();
  Outcome<OutputFolder> thumbs = run.to().inner("thumbs");
  if (!thumbs) {
    run.fail(thumbs.reason());
    return 1;
  }
  const SheetFolders folders{run.to(), thumbs.take()};
  const std::vector<InputFile>& inputs = run.inputs();
  std::vector<std::optional<SheetEntry>> found(inputs.size());
  for_each_file(
      inputs.size(), run.jobs(),
      [&](size_t i, unsigned worker) -> std::string {
        Outcome<std::optional<SheetEntry>> entry =
            sheet_entry(run, inputs[i], folders, run.encoder(worker));
        if (entry)
          found[i] = entry.take();
        else
          run.fail(inputs[i].path, entry.reason());
        return "";
      },
      [&](size_t, const std::string&) { run.done(); });
  std::vector<SheetEntry> entries;
  for (std::optional<SheetEntry>& entry : found)
    if (entry) entries.push_back(std::move(*entry));
  if (Done written = write_sheet(entries, o, run.to()); !written)
    run.fail("sheet", written.reason());
  return run.failed() ? 1 : 0;
}

}  // namespace ccd::archive
