/*
 * Opens files through another FileSystem and, for text files only, tries a table of further
 * directories when the plain name fails. The wrapped FileSystem is held by reference and must
 * outlive this object.
 */
#include "host/native/searching_files.h"

#include <system_error>
#include <utility>

namespace ccd {

namespace {

bool missing(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link counts as present and blocks the
  // search of later places.
  return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

SearchingFileSystem::SearchingFileSystem(FileSystem& files, TableSource table,
                                         MissingListener on_missing)
    : files_(files),
      table_source_(std::move(table)),
      on_missing_(std::move(on_missing)) {}

SearchingFileSystem::SearchingFileSystem(FileSystem& files,
                                         std::vector<FilePlaces> table,
                                         MissingListener on_missing)
    : SearchingFileSystem(
          files, [table = std::move(table)] { return table; },
          std::move(on_missing)) {}

std::unique_ptr<ByteFile> SearchingFileSystem::open_binary(
    const std::string& name) {
  return files_.open_binary(name);
}

std::unique_ptr<ByteFile> SearchingFileSystem::open_text(
    const std::string& name) {
  if (auto file = files_.open_text(name)) return file;
  const FilePlaces* places = places_of(name);
  if (places == nullptr || !missing(name)) return nullptr;
  for (const std::filesystem::path& dir : places->dirs) {
    const std::filesystem::path path = dir / name;
    // The first directory holding the name ends the search: if opening fails there, the result is
    // null and on_missing_ is not called.
    if (!missing(path)) return files_.open_text(path.string());
  }
  if (on_missing_) on_missing_(*places);
  return nullptr;
}

const FilePlaces* SearchingFileSystem::places_of(const std::string& name) {
  // The source is asked once; its table is kept, which also keeps the returned pointers valid.
  if (!table_)
    table_ = table_source_ ? table_source_() : std::vector<FilePlaces>{};
  for (const FilePlaces& places : *table_)
    if (places.name == name) return &places;
  return nullptr;
}

}  // namespace ccd
