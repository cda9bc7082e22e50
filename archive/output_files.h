// The files the archive tool writes, as the program's own export writes
// them: the place looked at once and never by name again, the file whole
// or not at all, an existing one kept unless replacing was asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "archive/archive_options.h"
#include "archive/picture_record.h"
#include "picture_files/png_encode.h"
#include "support/outcome.h"
#include "support/owned_fd.h"

namespace ccd::archive {

// What becomes of a file that is already there: refused (a failure that
// points to --force), kept (no failure, nothing written) or replaced.
enum class Existing { refuse, keep, replace };
Existing for_export(bool force);

// A folder the files go into, opened once, with the missing folders on
// the way made, and walked as the program's own export walks the folders
// of its name (a link of someone else's on the way is refused). Every
// file of a run goes into the folder opened then.
class OutputFolder {
 public:
  static Outcome<OutputFolder> open(const std::filesystem::path& path);
  // The folder name in this one, made when missing.
  Outcome<OutputFolder> inner(const std::string& name) const;
  // The folder that holds the file at relative (one or more parts) below
  // this one, made when missing.
  Outcome<OutputFolder> holding(const std::filesystem::path& relative) const;

  int fd() const { return fd_.get(); }
  // Its name, for messages.
  const std::filesystem::path& path() const { return path_; }

 private:
  OutputFolder(std::filesystem::path path, OwnedFd fd)
      : path_(std::move(path)), fd_(std::move(fd)) {}

  std::filesystem::path path_;
  OwnedFd fd_;
};

// Writes bytes to the file name in the folder, or to the file path.
Done write_file(const OutputFolder& folder, const std::string& name,
                Existing existing, std::span<const uint8_t> bytes);
Done write_file(const std::filesystem::path& path, Existing existing,
                std::span<const uint8_t> bytes);

// The export of the input whose path below the collection's folder is
// relative: RELATIVE.png or RELATIVE.fits.
std::string export_name(const std::string& relative, Format format);

// The record's picture encoded as format (a PNG in the given encoder),
// handed to write while the bytes last.
Done with_export_bytes(
    const PictureRecord& record, Format format, PngEncoder& encoder,
    const std::function<Done(std::span<const uint8_t>)>& write);

// The record's picture at its export name below the folder, the folders on
// the way made; a PNG is encoded in the given encoder.
Done export_one(const PictureRecord& record, Format format,
                const OutputFolder& folder, Existing existing,
                PngEncoder& encoder);

}  // namespace ccd::archive
