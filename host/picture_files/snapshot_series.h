// The numbered PNG pictures of a run's graphics screen: DIR/000.png,
// DIR/001.png and so on, one each time the program waits for a key.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/picture_files/png_encode.h"
#include "pc/machine/loaded_picture.h"
#include "pc/video/video_adapter.h"

namespace ccd {

class SnapshotSeries {
 public:
  explicit SnapshotSeries(std::filesystem::path dir);

  // Creates the directory and any missing parents. False, with the reason
  // in error, when it cannot, or when the directory already holds
  // snapshots: a series never mixes the screens of two runs.
  bool prepare(std::string& error) const;
  // Writes the screen to the next file of the series. False when that file
  // cannot be written (the number is used up all the same).
  bool take(const VideoAdapter& video);
  // The texts every later picture of the series carries.
  void describe(std::vector<PictureText> texts) { texts_ = std::move(texts); }

  // The file of the given number: three digits or more.
  std::filesystem::path path_of(int number) const;
  int taken() const { return taken_; }

 private:
  std::filesystem::path dir_;
  int taken_ = 0;
  std::vector<PictureText> texts_;
  PngEncoder encoder_;  // its buffers serve every picture of the series
};

// The files NNN.png of a directory, in the order of their numbers.
std::vector<std::filesystem::path> list_snapshots(
    const std::filesystem::path& dir);

}  // namespace ccd
