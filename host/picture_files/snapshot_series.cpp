/*
 * Writes screens as numbered PNG files into one directory and lists such files again. prepare
 * belongs before the first take: it creates the directory and refuses one in which list_snapshots
 * finds pictures, while take checks neither. The counter, the texts and the encoder are shared by
 * the whole series.
 */
#include "host/picture_files/snapshot_series.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "host/picture_files/png_file.h"

namespace ccd {

namespace {

bool is_snapshot_name(const std::filesystem::path& path) {
  // The counterpart of path_of: 000.png and 1000.png match, 12.png and 001a.png do not.
  const std::string stem = path.stem().string();
  return path.extension() == ".png" && stem.size() >= 3 &&
         std::ranges::all_of(stem, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SnapshotSeries::SnapshotSeries(std::filesystem::path dir)
    : dir_(std::move(dir)) {}

bool SnapshotSeries::prepare(std::string& error) const {
  std::error_code code;
  std::filesystem::create_directories(dir_, code);
  if (code || !std::filesystem::is_directory(dir_, code)) {
    error = "cannot create the snapshot directory '" + dir_.string() + "'" +
            (code ? ": " + code.message() : std::string());
    return false;
  }
  const std::vector<std::filesystem::path> earlier = list_snapshots(dir_);
  if (earlier.empty()) return true;
  error = "the directory '" + dir_.string() + "' already holds snapshots (" +
          earlier.front().filename().string() +
          (earlier.size() > 1 ? " to " + earlier.back().filename().string()
                              : std::string()) +
          "); remove them or choose another directory";
  return false;
}

bool SnapshotSeries::take(const VideoAdapter& video) {
  // write_screen_png replaces a regular file of that name, so the check in prepare is what
  // protects earlier pictures.
  return write_screen_png(path_of(taken_++), video, texts_, encoder_);
}

std::filesystem::path SnapshotSeries::path_of(int number) const {
  char name[16];
  // Three digits are a minimum: 7 gives 007.png, 1000 gives 1000.png.
  std::snprintf(name, sizeof name, "%03d.png", number);
  return dir_ / name;
}

std::vector<std::filesystem::path> list_snapshots(
    const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty list and no exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file(error) && is_snapshot_name(entry.path()))
      files.push_back(entry.path());
  }
  // Zero-padded numbers: a shorter name is a smaller number.
  std::ranges::sort(files, [](const auto& a, const auto& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    // Plain text order would put 1000.png before 999.png.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  return files;
}

}  // namespace ccd
