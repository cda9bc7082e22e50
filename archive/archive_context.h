// What every command of the archive tool shares while it runs: its options
// and picture files, the folder of --to, standard output, the progress bar
// that messages pass through, one PNG encoder a worker thread, and whether
// anything failed.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_options.h"
#include "archive/input_list.h"
#include "archive/output_files.h"
#include "archive/picture_record.h"
#include "archive/progress_bar.h"
#include "picture_files/png_encode.h"
#include "support/standard_stream.h"

namespace ccd::archive {

// Thumbnails and the montage are only looked at: packed as screens are.
inline constexpr PngFilter kSheetFilter = kScreenFilter;

class ArchiveRun {
 public:
  // out: the tool's standard output; err: its messages and progress bar.
  ArchiveRun(const ArchiveOptions& options, std::vector<InputFile> inputs,
             std::optional<OutputFolder> to, StandardStream& out,
             StandardStream& err);

  // A failure for one file, named.
  void fail(const std::string& name, const std::string& reason) {
    fail(name + ": " + reason);
  }
  // A failure that names its file itself.
  void fail(const std::string& reason);
  // A message that is no failure (a file that is no picture, with
  // --skip-others).
  void note(const std::string& message);
  void done() { progress_.file_done(); }
  bool failed() const { return failed_; }
  // A CFITSIO built without its reentrant option writes one file at a time.
  unsigned jobs() const;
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

// The input read as the run's options say: info wants the digest and no
// picture, the others the picture (and the sheet its digest too). A
// failure is the file's own (unreadable, or a run the row limit ended when
// the picture was wanted); none is a file left out, which has been
// reported: one that is plainly no picture (a failure of the run unless
// --skip-others).
Outcome<std::optional<PictureRecord>> loaded(ArchiveRun& run,
                                             const InputFile& input,
                                             bool picture, bool digest = false);

}  // namespace ccd::archive
