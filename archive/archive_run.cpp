#include "archive/archive_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "archive/archive_context.h"
#include "archive/archive_version.h"
#include "archive/folder_tree.h"
#include "archive/info_fields.h"
#include "archive/info_lines.h"
#include "archive/parallel_files.h"
#include "archive/sheet_run.h"
#include "archive/thumbnail.h"
#include "support/escaped_message.h"

namespace ccd::archive {
namespace {

// How each file's record is written: JSON Lines, CSV or words.
std::function<std::string(const PictureRecord&)> info_form(
    const ArchiveOptions& o, const FieldList& fields) {
  if (o.json)
    return [&fields](const PictureRecord& r) { return info_json(r, fields); };
  if (o.csv) {
    // Texts keep their bytes, but not on a terminal.
    const CsvTexts texts =
        isatty(STDOUT_FILENO) == 1 ? CsvTexts::escaped : CsvTexts::as_they_are;
    return [&fields, texts](const PictureRecord& r) {
      return info_csv(r, fields, texts);
    };
  }
  return [](const PictureRecord& r) {
    return escape_control_bytes(info_text(r)) + "\n";
  };
}

int run_info(ArchiveRun& run) {
  const ArchiveOptions& o = run.options();
  const std::vector<InputFile>& inputs = run.inputs();
  // The names were checked with the command line.
  const FieldList fields = *pick_fields(o.fields);
  const auto form = info_form(o, fields);
  if (o.csv) run.write_out(info_csv_header(fields));
  run.each_input(
      [&](size_t i, unsigned) -> std::string {
        // Once the lines cannot be written, the other files need no reading.
        if (!run.out().written()) return "";
        const std::optional<PictureRecord> record =
            loaded_or_told(run, inputs[i], false);
        if (!record) return "";
        if (record->ended) run.fail(inputs[i], *record->ended);
        return form(*record);
      },
      [&](size_t, const std::string& line) {
        run.write_out(line);
        run.done();
      });
  return run.failed() ? 1 : 0;
}

// export --to=-: the one picture's one export on standard output, which
// the command line has checked is no terminal; the entries -r could not
// take are told in their turn.
int run_export_to_output(ArchiveRun& run) {
  const ArchiveOptions& o = run.options();
  for (const InputFile& input : run.inputs()) {
    const std::optional<PictureRecord> record =
        loaded_or_told(run, input, true);
    if (!record) continue;
    const Done done = with_export_bytes(*record, o.formats[0], run.encoder(0),
                                        [&](std::span<const uint8_t> bytes) {
                                          // A write that fails is told once,
                                          // with the other lost output's, at
                                          // the end of the run.
                                          run.out().write(bytes);
                                          return Done();
                                        });
    if (!done) run.fail(input, done.reason());
    run.done();
  }
  return run.failed() ? 1 : 0;
}

int run_export(ArchiveRun& run) {
  const ArchiveOptions& o = run.options();
  if (o.to == kToOutput) return run_export_to_output(run);
  const std::vector<InputFile>& inputs = run.inputs();
  run.each_input(
      [&](size_t i, unsigned worker) -> std::string {
        const std::optional<PictureRecord> record =
            loaded_or_told(run, inputs[i], true);
        if (!record) return "";
        for (const Format format : o.formats)
          if (const Done written =
                  export_one(*record, format, run.to(), for_export(o.force),
                             run.encoder(worker));
              !written)
            run.fail(inputs[i], written.reason());
        return "";
      },
      [&](size_t, const std::string&) { run.done(); });
  return run.failed() ? 1 : 0;
}

// The thumbnail's bytes into the file named, replaced, or on standard
// output for "-", which the command line has checked is no terminal.
Done write_thumbnail(ArchiveRun& run, const std::string& output,
                     std::span<const uint8_t> png) {
  if (output != kToOutput) return write_file(output, Existing::replace, png);
  // A write that fails is told at the end of the run.
  run.out().write(png);
  return Done();
}

// The desktop's thumbnailer asks for one picture at a time, into a file of
// its own choosing, which is replaced.
int run_thumbnail(ArchiveRun& run) {
  const ArchiveOptions& o = run.options();
  const InputFile& input = run.inputs()[0];
  const std::optional<PictureRecord> record = loaded_or_told(run, input, true);
  if (!record) return 1;
  const GreyPicture thumb = fitted_thumbnail(record->picture, o.size);
  const PngFileBytes png = run.encoder(0).grey_png(
      {thumb.width, thumb.height, thumb.pixels}, {}, kSheetFilter);
  const Done done =
      png ? write_thumbnail(run, o.files[1], *png) : Done(png.failure());
  if (!done) {
    run.fail(input, done.reason());
    return 1;
  }
  return 0;
}

// A picture's bytes would reach a terminal raw: export --to=- and thumbnail
// to "-" refuse standard output when it is one. The status that refuses it.
std::optional<int> refuse_terminal(StandardStream& err) {
  if (!::isatty(STDOUT_FILENO)) return std::nullopt;
  write_escaped_line(err, std::string(kArchiveProgram) +
                              ": standard output is a terminal: will not "
                              "write a picture to a terminal");
  return 1;
}

// export --to=- writes one file's one export, and never to a terminal:
// the picture's bytes would reach it raw. The status that refuses it.
std::optional<int> refuse_output(const ArchiveOptions& o, size_t files,
                                 StandardStream& err) {
  std::string why;
  if (o.formats.size() != 1)
    why = "--to=- writes one format, not " + std::to_string(o.formats.size());
  else if (files != 1)
    why = "--to=- writes one picture file, not " + std::to_string(files);
  if (!why.empty()) {
    write_escaped_line(err, std::string(kArchiveProgram) + ": " + why +
                                " (ccdpic --help tells more)");
    return 2;
  }
  return refuse_terminal(err);
}

// The inputs but the entries -r could not take.
size_t pictures_named(const std::vector<InputFile>& inputs) {
  return std::count_if(inputs.begin(), inputs.end(),
                       [](const InputFile& input) { return !input.failure; });
}

// The run's picture files; a walk with -r never enters the folder the run
// writes into (a sheet kept inside its collection), whose files are the
// run's own.
InputList inputs_of(const ArchiveOptions& o, bool outputs,
                    const std::optional<OutputFolder>& to) {
  if (o.command == Command::thumbnail)
    return {.files = {{.path = o.files[0], .relative = o.files[0]}},
            .failures = {}};
  std::optional<FolderId> written_into;
  struct stat info {};
  if (to && ::fstat(to->fd(), &info) == 0)
    written_into = FolderId{info.st_dev, info.st_ino};
  return gather_inputs(o, outputs, written_into);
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
  const bool outputs = options->command == Command::export_files ||
                       options->command == Command::sheet;
  const bool to_output =
      options->command == Command::export_files && options->to == kToOutput;
  std::optional<OutputFolder> to;
  if (outputs && !to_output) {
    Outcome<OutputFolder> opened = OutputFolder::open(options->to);
    if (!opened) {
      write_escaped_line(err,
                         std::string(kArchiveProgram) + ": " + opened.reason());
      return 1;
    }
    to.emplace(opened.take());
  }
  InputList inputs = inputs_of(*options, outputs, to);
  if (to_output)
    if (const std::optional<int> refused =
            refuse_output(*options, pictures_named(inputs.files), err))
      return *refused;
  if (options->command == Command::thumbnail && options->files[1] == kToOutput)
    if (const std::optional<int> refused = refuse_terminal(err))
      return *refused;
  ArchiveRun run(*options, std::move(inputs.files), std::move(to), out, err);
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
