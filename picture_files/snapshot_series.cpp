/*
 * Writes the screen to numbered PNG files in one directory, held open by descriptor, and lists
 * such files by number. Opening a series refuses a directory where snapshot names are found; each
 * take then uses the next number, encodes with the series' own encoder and creates the file only
 * if its name is free. The first failure sets a flag that stops the series for good, so the
 * numbers it has written have no gaps.
 */
#include "picture_files/snapshot_series.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "picture_files/folder_walk.h"
#include "picture_files/png_file.h"
#include "picture_files/temporary_file.h"

namespace ccd {

namespace {

// Accepts 000.png and 1000.png, but neither 12.png, which has too few digits, nor shot-001.png.
bool is_snapshot_name(const std::filesystem::path& name) {
  const std::string stem = name.stem().string();
  return name.extension() == ".png" && stem.size() >= 3 &&
         std::ranges::all_of(stem, [](char c) { return c >= '0' && c <= '9'; });
}

// Zero-padded numbers: a shorter name is a smaller number.
void sort_by_number(std::vector<std::filesystem::path>& files) {
  // Length comes first, since plain text order would put 1000.png before 999.png.
  std::ranges::sort(files, [](const auto& a, const auto& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
}

// The names of snapshots in the open directory dir_fd, of every kind of
// entry: a name taken by anything would end a series.
std::vector<std::filesystem::path> snapshot_names(int dir_fd) {
  std::vector<std::filesystem::path> names;
  // closedir closes the descriptor it works on, so the listing gets one of its own and dir_fd
  // stays open.
  const int listed_fd = ::openat(dir_fd, ".", O_RDONLY | O_CLOEXEC);
  if (listed_fd < 0) return names;
  DIR* listing = ::fdopendir(listed_fd);
  if (listing == nullptr) {
    ::close(listed_fd);  // closedir owns it only once fdopendir took it
    return names;
  }
  while (const dirent* entry = ::readdir(listing))
    if (is_snapshot_name(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  sort_by_number(names);
  return names;
}

std::string directory_failure(const std::filesystem::path& dir,
                              const std::string& reason) {
  return "cannot create the snapshot directory '" + dir.string() +
         "': " + reason;
}

}  // namespace

Outcome<SnapshotSeries> SnapshotSeries::open(std::filesystem::path dir) {
  Outcome<OwnedFd> opened = open_folder(dir, MissingFolder::made);
  if (!opened) return Failure{directory_failure(dir, opened.reason())};
  OwnedFd dir_fd = opened.take();
  const std::vector<std::filesystem::path> earlier =
      snapshot_names(dir_fd.get());
  if (!earlier.empty())
    return Failure{"the directory '" + dir.string() +
                   "' already holds snapshots (" + earlier.front().string() +
                   (earlier.size() > 1 ? " to " + earlier.back().string()
                                       : std::string()) +
                   "); remove them or choose another directory"};
  return SnapshotSeries(std::move(dir), std::move(dir_fd));
}

Done SnapshotSeries::take(const VideoAdapter& video) {
  if (ended_) return Failure{"the series has ended"};
  // The number is used up before the encode, so taken() also counts the picture that fails and
  // ends the series.
  const std::string name = path_of(taken_++).filename().string();
  const PngFileBytes bytes = encode_screen_png(video, texts_, encoder_);
  Outcome<bool> placed = bytes ? write_new_file(dir_fd_.get(), name, *bytes)
                               : Outcome<bool>(bytes.failure());
  // A value of false is no write error but a name already taken; it ends the series as well.
  if (placed && *placed) return {};
  ended_ = true;
  if (!placed) return placed.failure();
  return Failure{
      "the file exists (is another run writing to the same "
      "directory?)"};
}

std::filesystem::path SnapshotSeries::path_of(int number) const {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.png", number);
  return dir_ / name;
}

// Unlike the check in open, this counts only regular files, links to them included, and each path
// begins with dir. A directory that cannot be opened gives an empty list.
std::vector<std::filesystem::path> list_snapshots(
    const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file(error) && is_snapshot_name(entry.path()))
      files.push_back(entry.path());
  }
  sort_by_number(files);
  return files;
}

}  // namespace ccd
