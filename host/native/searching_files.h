// The host's files, with more places for the files the programs name
// without a directory: when such a file is not in the current directory,
// it is looked for in the places given for its name, in order.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/native/search_places.h"
#include "pc/files/byte_file.h"

namespace ccd {

class SearchingFileSystem final : public FileSystem {
 public:
  // Called with the name when a file of the table is in none of its
  // places, the current directory included.
  using MissingListener = std::function<void(const FilePlaces&)>;

  // Gives the table; called only once a file must be looked for beyond
  // the current directory, since working out the places takes a look at
  // the program's own path and several directories.
  using TableSource = std::function<std::vector<FilePlaces>()>;

  SearchingFileSystem(FileSystem& files, TableSource table,
                      MissingListener on_missing);
  SearchingFileSystem(FileSystem& files, std::vector<FilePlaces> table,
                      MissingListener on_missing);

  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  // A file of the table that exists in the current directory is read from
  // there or not at all: another place stands in only for a missing one.
  std::unique_ptr<ByteFile> open_text(const std::string& name) override;

 private:
  const FilePlaces* places_of(const std::string& name);

  FileSystem& files_;
  TableSource table_source_;
  std::optional<std::vector<FilePlaces>> table_;  // once asked for
  MissingListener on_missing_;
};

}  // namespace ccd
