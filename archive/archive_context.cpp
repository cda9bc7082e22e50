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

namespace ccd::archive {

ArchiveRun::ArchiveRun(const ArchiveOptions& options,
                       std::vector<InputFile> inputs,
                       std::optional<OutputFolder> to, StandardStream& out,
                       StandardStream& err)
    : options_(options),
      inputs_(std::move(inputs)),
      to_(std::move(to)),
      out_(out),
      progress_(err, inputs_.size(),
                !options.quiet && ::isatty(::fileno(err.file()))),
      encoders_(std::max<size_t>(1, std::min<size_t>(jobs(), inputs_.size()))) {
}

void ArchiveRun::fail(const std::string& reason) {
  failed_ = true;
  progress_.message(std::string(kArchiveProgram) + ": " + reason);
}

void ArchiveRun::note(const std::string& message) {
  progress_.message(std::string(kArchiveProgram) + ": " + message);
}

unsigned ArchiveRun::jobs() const {
  const std::vector<Format>& formats = options_.formats;
  const bool fits =
      options_.command != Command::info &&
      std::find(formats.begin(), formats.end(), Format::fits) != formats.end();
  if (fits && !fits_runs_in_parallel()) return 1;
  if (options_.jobs != 0) return options_.jobs;
  return std::max(1u, std::thread::hardware_concurrency());
}

Outcome<std::optional<PictureRecord>> loaded(ArchiveRun& run,
                                             const InputFile& input,
                                             bool picture, bool digest) {
  const ArchiveOptions& o = run.options();
  Outcome<FileContents> contents = read_file_contents(
      input.path, {.digest = digest || !picture, .no_link = input.no_link});
  if (!contents) return contents.failure();
  if (const std::optional<std::string> other =
          not_a_picture(contents->size, contents->bytes)) {
    const std::string message = input.path + ": not a picture: " + *other;
    if (!o.skip_others)
      run.fail(message);
    else if (!o.quiet)
      run.note(message);
    return std::optional<PictureRecord>();
  }
  PictureRecord record = record_of(input.path, contents.take(),
                                   {.kind = o.kind,
                                    .dos_names = o.dos_names,
                                    .picture = picture,
                                    .digest = digest || !picture});
  if (record.ended && picture) return Failure{*record.ended};
  record.relative = input.relative;
  return std::optional<PictureRecord>(std::move(record));
}

}  // namespace ccd::archive
