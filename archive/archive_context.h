// What every command of the archive tool shares while it runs: its options
// and picture files, the folder of --to, standard output, the progress bar
// that messages pass through, one PNG encoder a worker thread, and whether
// anything failed.
#pragma once

#include <atomic>
#include <functional>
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

  // A failure of one input, named; a note is a message that is no failure
  // (a file that is no picture, with --skip-others). While each_input
  // runs, they wait for the input's turn, so that messages come in the
  // inputs' order whatever -j says.
  void fail(const InputFile& input, const std::string& reason);
  void note(const InputFile& input, const std::string& reason);
  // A failure of one input whose message names its own file.
  void fail_in_turn(const InputFile& input, const std::string& message);
  // A failure that names its file itself, or the run's own, told at once.
  void fail(const std::string& reason);
  // A message of the run's that is no failure, told at once.
  void note(const std::string& message);
  // work(i, worker) for every input on the run's threads; deliver(i, text)
  // with each input's text in order, after its messages, one at a time.
  void each_input(
      const std::function<std::string(size_t, unsigned)>& work,
      const std::function<void(size_t, const std::string&)>& deliver);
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
  // Text for standard output, never mixed with the progress line.
  void write_out(std::string_view text) {
    progress_.output(out_, out_shares_screen_, text);
  }
  // The PNG encoder of one worker thread.
  PngEncoder& encoder(unsigned worker) { return encoders_[worker]; }

 private:
  const ArchiveOptions& options_;
  std::vector<InputFile> inputs_;
  std::optional<OutputFolder> to_;
  StandardStream& out_;
  bool out_shares_screen_;  // standard output is a terminal too
  ProgressBar progress_;
  std::vector<PngEncoder> encoders_;
  std::atomic<bool> failed_{false};
  // While each_input runs: each input's messages until its turn, every
  // slot touched by the one worker of its input and then by deliver.
  std::vector<std::vector<std::string>> held_;
  bool holding_ = false;

  void tell(const InputFile& input, std::string line);
};

// The input read as the run's options say: info wants the digest and no
// picture, the others the picture (and the sheet its digest too). A
// failure is the file's own (unreadable, found so by the walk of -r, or a
// run the row limit ended when the picture was wanted); none is a file
// left out, which has been
// reported: one that is plainly no picture (a failure of the run unless
// --skip-others).
Outcome<std::optional<PictureRecord>> loaded(ArchiveRun& run,
                                             const InputFile& input,
                                             bool picture, bool digest = false);
// The same with a failure reported as the input's: none for a file that
// failed or was left out.
std::optional<PictureRecord> loaded_or_told(ArchiveRun& run,
                                            const InputFile& input,
                                            bool picture);

}  // namespace ccd::archive
