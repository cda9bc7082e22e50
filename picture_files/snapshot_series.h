// The numbered PNG pictures of a run's graphics screen: DIR/000.png,
// DIR/001.png and so on, one each time the program waits for a key. The
// directory is opened once and every picture goes into the directory
// opened then. Each name is claimed exclusively with the whole file, so
// that a series never mixes with another run's and never writes into a
// file that was there: a name that is taken, or a picture that cannot be
// written, ends the series.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pc/machine/loaded_picture.h"
#include "pc/video/video_adapter.h"
#include "picture_files/png_encode.h"
#include "support/outcome.h"
#include "support/owned_fd.h"

namespace ccd {

class SnapshotSeries {
 public:
  // Creates the directory and any missing parents and opens it, walked
  // folder by folder as FolderWalk does. Refused when it cannot (a link of
  // someone else's on the way), or when the directory already holds
  // snapshots.
  static Outcome<SnapshotSeries> open(std::filesystem::path dir);

  // Writes the screen to the next file of the series. After a failure the
  // series has ended and later calls write nothing.
  Done take(const VideoAdapter& video);
  bool ended() const { return ended_; }
  // The texts every later picture of the series carries.
  void describe(std::vector<PictureText> texts) { texts_ = std::move(texts); }

  // The file of the given number: three digits or more.
  std::filesystem::path path_of(int number) const;
  int taken() const { return taken_; }

 private:
  SnapshotSeries(std::filesystem::path dir, OwnedFd dir_fd)
      : dir_(std::move(dir)), dir_fd_(std::move(dir_fd)) {}

  std::filesystem::path dir_;
  OwnedFd dir_fd_;
  int taken_ = 0;
  bool ended_ = false;
  std::vector<PictureText> texts_;
  PngEncoder encoder_;  // its buffers serve every picture of the series
};

// The files NNN.png of a directory, in the order of their numbers.
std::vector<std::filesystem::path> list_snapshots(
    const std::filesystem::path& dir);

}  // namespace ccd
