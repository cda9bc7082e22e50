#include "archive/archive_run.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "archive/archive_options.h"
#include "archive/archive_version.h"
#include "archive/contact_sheet.h"
#include "archive/fits_export.h"  // fits_runs_in_parallel
#include "archive/info_lines.h"
#include "archive/input_list.h"
#include "archive/output_files.h"
#include "archive/parallel_files.h"
#include "archive/picture_record.h"
#include "archive/progress_bar.h"
#include "archive/thumbnail.h"
#include "picture_files/png_encode.h"
#include "support/escaped_message.h"

namespace ccd::archive {
namespace {

// Thumbnails and the montage are only looked at: packed as screens are.
constexpr PngFilter kSheetFilter = kScreenFilter;

class Run {
 public:
  // out: the tool's standard output; err: its messages and progress bar.
  Run(const ArchiveOptions& options, std::vector<InputFile> inputs,
      std::optional<OutputFolder> to, StandardStream& out, StandardStream& err)
      : options_(options),
        inputs_(std::move(inputs)),
        to_(std::move(to)),
        out_(out),
        progress_(err, inputs_.size(),
                  !options.quiet && ::isatty(::fileno(err.file()))),
        encoders_(
            std::max<size_t>(1, std::min<size_t>(jobs(), inputs_.size()))) {}

  // A failure for one file, named.
  void fail(const std::string& name, const std::string& reason) {
    fail(name + ": " + reason);
  }
  // A failure that names its file itself.
  void fail(const std::string& reason) {
    failed_ = true;
    progress_.message(std::string(kArchiveProgram) + ": " + reason);
  }
  void done() { progress_.file_done(); }
  bool failed() const { return failed_; }
  // A CFITSIO built without its reentrant option writes one file at a time.
  unsigned jobs() const {
    const bool fits = options_.command == Command::sheet ||
                      (options_.command == Command::export_files &&
                       options_.format == Format::fits);
    if (fits && !fits_runs_in_parallel()) return 1;
    if (options_.jobs != 0) return options_.jobs;
    return std::max(1u, std::thread::hardware_concurrency());
  }
  const ArchiveOptions& options() const { return options_; }
  // The picture files, in the order they are reported.
  const std::vector<InputFile>& inputs() const { return inputs_; }
  // The folder of --to, opened before the run.
  const OutputFolder& to() const { return *to_; }
  StandardStream& out() { return out_; }
  // The PNG encoder of one worker thread.
  PngEncoder& encoder(unsigned worker) { return encoders_[worker]; }

 private:
  const ArchiveOptions& options_;
  std::vector<InputFile> inputs_;
  std::optional<OutputFolder> to_;
  StandardStream& out_;
  ProgressBar progress_;
  std::vector<PngEncoder> encoders_;
  std::atomic<bool> failed_{false};
};

// info wants the digest and no picture; the others the picture alone.
Outcome<PictureRecord> loaded(const InputFile& input,
                              const ArchiveOptions& options, bool picture) {
  Outcome<PictureRecord> record =
      read_picture(input, {.kind = options.kind,
                           .dos_names = options.dos_names,
                           .picture = picture,
                           .digest = !picture});
  if (record && record->ended && picture) return Failure{*record->ended};
  return record;
}

int run_info(Run& run) {
  const ArchiveOptions& o = run.options();
  const std::vector<InputFile>& inputs = run.inputs();
  for_each_file(
      inputs.size(), run.jobs(),
      [&](size_t i, unsigned) -> std::string {
        // Once the lines cannot be written, the other files need no reading.
        if (!run.out().written()) return "";
        const Outcome<PictureRecord> record = loaded(inputs[i], o, false);
        if (!record) {
          run.fail(inputs[i].path, record.reason());
          return "";
        }
        if (record->ended) run.fail(inputs[i].path, *record->ended);
        return (o.json ? info_json(*record)
                       : escape_control_bytes(info_text(*record))) +
               "\n";
      },
      [&](size_t, const std::string& line) {
        run.out().write(line);
        run.done();
      });
  return run.failed() ? 1 : 0;
}

int run_export(Run& run) {
  const ArchiveOptions& o = run.options();
  const std::vector<InputFile>& inputs = run.inputs();
  for_each_file(
      inputs.size(), run.jobs(),
      [&](size_t i, unsigned worker) -> std::string {
        const Outcome<PictureRecord> record = loaded(inputs[i], o, true);
        if (!record) {
          run.fail(inputs[i].path, record.reason());
          return "";
        }
        for (const Format format : o.formats)
          if (const Done written =
                  export_one(*record, format, run.to(), for_export(o.force),
                             run.encoder(worker));
              !written)
            run.fail(inputs[i].path, written.reason());
        return "";
      },
      [&](size_t, const std::string&) { run.done(); });
  return run.failed() ? 1 : 0;
}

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

Outcome<SheetEntry> sheet_entry(const InputFile& input, const ArchiveOptions& o,
                                const SheetFolders& folders,
                                PngEncoder& encoder) {
  const Outcome<PictureRecord> record = loaded(input, o, true);
  if (!record) return record.failure();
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
  return entry;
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

int run_sheet(Run& run) {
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
        Outcome<SheetEntry> entry =
            sheet_entry(inputs[i], o, folders, run.encoder(worker));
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

// The desktop's thumbnailer asks for one picture at a time, into a file of
// its own choosing, which is replaced.
int run_thumbnail(Run& run) {
  const ArchiveOptions& o = run.options();
  const InputFile& input = run.inputs()[0];
  const Outcome<PictureRecord> record = loaded(input, o, true);
  if (!record) {
    run.fail(input.path, record.reason());
    return 1;
  }
  const GreyPicture thumb = fitted_thumbnail(record->picture, o.size);
  const PngFileBytes png = run.encoder(0).grey_png(
      {thumb.width, thumb.height, thumb.pixels}, {}, kSheetFilter);
  const Done done = png ? write_file(o.files[1], Existing::replace, *png)
                        : Done(png.failure());
  if (!done) {
    run.fail(input.path, done.reason());
    return 1;
  }
  return 0;
}

int run_command(const std::vector<std::string>& words, StandardStream& out,
                StandardStream& err) {
  const Outcome<ArchiveOptions> options = parse_archive_options(words);
  if (!options) {
    write_escaped_line(err, std::string(kArchiveProgram) + ": " +
                                options.reason() +
                                " (ccdpic --help tells more)");
    return 2;
  }
  if (options->command == Command::help) {
    out.write(archive_usage());
    return 0;
  }
  if (options->command == Command::version) {
    out.write(archive_version_line() + "\n");
    return 0;
  }
  std::optional<OutputFolder> to;
  if (options->command == Command::export_files ||
      options->command == Command::sheet) {
    Outcome<OutputFolder> opened = OutputFolder::open(options->to);
    if (!opened) {
      write_escaped_line(err,
                         std::string(kArchiveProgram) + ": " + opened.reason());
      return 1;
    }
    to.emplace(opened.take());
  }
  const bool outputs = options->command == Command::export_files ||
                       options->command == Command::sheet;
  InputList inputs =
      options->command == Command::thumbnail
          ? InputList{.files = {{options->files[0], options->files[0]}},
                      .failures = {}}
          : gather_inputs(*options, outputs);
  Run run(*options, std::move(inputs.files), std::move(to), out, err);
  for (const std::string& failure : inputs.failures) run.fail(failure);
  switch (options->command) {
    case Command::info:
      return run_info(run);
    case Command::export_files:
      return run_export(run);
    case Command::thumbnail:
      return run_thumbnail(run);
    default:
      return run_sheet(run);
  }
}

}  // namespace

int run_archive(const std::vector<std::string>& words) {
  StandardStream out(stdout, "standard output");
  StandardStream err(stderr, "standard error");
  const int status = run_command(words, out, err);
  tell_lost_output(err, kArchiveProgram, out);
  return status_after_output(status, out, err);
}

}  // namespace ccd::archive
