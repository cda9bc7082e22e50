/*
 * Writes successive screen pictures as numbered PNG files into one directory. Call prepare first,
 * since take creates no directory.
 */
#include "platform/host/snapshot_series.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/host/png_file.h"

namespace ccd {

SnapshotSeries::SnapshotSeries(std::filesystem::path dir)
    : dir_(std::move(dir)) {}

bool SnapshotSeries::prepare(std::string& error) const {
  std::error_code code;
  std::filesystem::create_directories(dir_, code);
  if (!code && std::filesystem::is_directory(dir_, code)) return true;
  error = "cannot create the snapshot directory '" + dir_.string() + "'" +
          (code ? ": " + code.message() : std::string());
  return false;
}

bool SnapshotSeries::take(const VideoAdapter& video) {
  // The number advances even if the write fails, so a failed picture leaves a gap in the
  // numbering.
  return write_screen_png(path_of(taken_++), video);
}

std::filesystem::path SnapshotSeries::path_of(int number) const {
  char name[16];
  // Three digits are a minimum: 7 gives 007.png, 1000 gives 1000.png.
  std::snprintf(name, sizeof name, "%03d.png", number);
  return dir_ / name;
}

}  // namespace ccd
