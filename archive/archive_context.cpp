#include "archive/archive_context.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "archive/archive_version.h"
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
  Outcome<PictureRecord> record =
      read_picture(input, {.kind = o.kind,
                           .dos_names = o.dos_names,
                           .picture = picture,
                           .digest = digest || !picture});
  if (!record) return record.failure();
  if (record->ended && picture) return Failure{*record->ended};
  return std::optional<PictureRecord>(record.take());
}

}  // namespace ccd::archive
