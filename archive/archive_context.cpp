/*
 * Spreads work on the input files over threads while keeping their messages in input order. The
 * constructor numbers the inputs, each_input makes a slot for each number, and tell puts a message
 * raised for an input into its slot until that input's turn. loaded and loaded_or_told stand
 * between the commands and the file readers: they turn an input into a record, and report what is
 * left out or fails through the same run.
 */
#include "archive/archive_context.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "archive/archive_version.h"
#include "archive/file_contents.h"
#include "archive/file_sniff.h"
#include "archive/fits_export.h"  // fits_runs_in_parallel
#include "archive/parallel_files.h"

namespace ccd::archive {

// The counts come from the member inputs_, as the parameter has been moved from by then. This and
// the call of jobs(), which reads options_, depend on the order in which the members are declared.
// An empty list still gets one encoder.
ArchiveRun::ArchiveRun(const ArchiveOptions& options,
                       std::vector<InputFile> inputs,
                       std::optional<OutputFolder> to, StandardStream& out,
                       StandardStream& err)
    : options_(options),
      inputs_(std::move(inputs)),
      to_(std::move(to)),
      out_(out),
      out_shares_screen_(::isatty(::fileno(out.file())) != 0),
      progress_(err, inputs_.size(),
                !options.quiet && ::isatty(::fileno(err.file()))),
      encoders_(std::max<size_t>(1, std::min<size_t>(jobs(), inputs_.size()))) {
  for (size_t i = 0; i < inputs_.size(); ++i) inputs_[i].index = i;
}

void ArchiveRun::fail(const std::string& reason) {
  failed_ = true;
  progress_.message(std::string(kArchiveProgram) + ": " + reason);
}

void ArchiveRun::note(const std::string& message) {
  progress_.message(std::string(kArchiveProgram) + ": " + message);
}

// The flag is set at once, possibly from a worker thread, even when the line itself has to wait.
void ArchiveRun::fail(const InputFile& input, const std::string& reason) {
  failed_ = true;
  tell(input, std::string(kArchiveProgram) + ": " + input.path + ": " + reason);
}

void ArchiveRun::note(const InputFile& input, const std::string& reason) {
  tell(input, std::string(kArchiveProgram) + ": " + input.path + ": " + reason);
}

void ArchiveRun::fail_in_turn(const InputFile& input,
                              const std::string& message) {
  failed_ = true;
  tell(input, std::string(kArchiveProgram) + ": " + message);
}

void ArchiveRun::tell(const InputFile& input, std::string line) {
  if (holding_ && input.index < held_.size())
    held_[input.index].push_back(std::move(line));
  else
    progress_.message(line);
}

void ArchiveRun::each_input(
    const std::function<std::string(size_t, unsigned)>& work,
    const std::function<void(size_t, const std::string&)>& deliver) {
  // All slots exist before the work starts, so held_ is not resized while workers append to their
  // own slots.
  held_.assign(inputs_.size(), {});
  holding_ = true;
  for_each_file(inputs_.size(), jobs(), work,
                [&](size_t i, const std::string& text) {
                  for (const std::string& line : held_[i])
                    progress_.message(line);
                  held_[i].clear();
                  deliver(i, text);
                });
  holding_ = false;
}

// FITS comes before -j: with -j 8 and formats png,fits, a CFITSIO that cannot run in parallel
// still gives 1, for the PNG files too.
unsigned ArchiveRun::jobs() const {
  const std::vector<Format>& formats = options_.formats;
  const bool fits =
      options_.command != Command::info &&
      std::find(formats.begin(), formats.end(), Format::fits) != formats.end();
  if (fits && !fits_runs_in_parallel()) return 1;
  if (options_.jobs != 0) return options_.jobs;
  // hardware_concurrency may return 0 when the number is not known.
  return std::max(1u, std::thread::hardware_concurrency());
}

Outcome<std::optional<PictureRecord>> loaded(ArchiveRun& run,
                                             const InputFile& input,
                                             bool picture, bool digest) {
  // An entry the walk could not take fails in its turn.
  if (input.failure) return Failure{*input.failure};
  const ArchiveOptions& o = run.options();
  Outcome<FileContents> contents = read_file_contents(
      input.path, {.digest = digest || !picture, .no_link = input.no_link});
  if (!contents) return contents.failure();
  if (const std::optional<std::string> other =
          not_a_picture(contents->size, contents->bytes)) {
    const std::string reason = "not a picture: " + *other;
    if (!o.skip_others)
      run.fail(input, reason);
    else if (!o.quiet)
      run.note(input, reason);
    // An empty optional is a success: the file has been dealt with above, so the caller must not
    // report it again.
    return std::optional<PictureRecord>();
  }
  PictureRecord record = record_of(input.path, contents.take(),
                                   {.kind = o.kind,
                                    .dos_names = o.dos_names,
                                    .picture = picture,
                                    .digest = digest || !picture});
  // When no picture is wanted, ended stays in the record, and run_info reports it but still writes
  // the file's line.
  if (record.ended && picture) return Failure{*record.ended};
  record.relative = input.relative;
  return std::optional<PictureRecord>(std::move(record));
}

std::optional<PictureRecord> loaded_or_told(ArchiveRun& run,
                                            const InputFile& input,
                                            bool picture) {
  Outcome<std::optional<PictureRecord>> record = loaded(run, input, picture);
  if (record) return record.take();
  run.fail(input, record.reason());
  return std::nullopt;
}

}  // namespace ccd::archive
