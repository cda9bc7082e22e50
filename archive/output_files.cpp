#include "archive/output_files.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/fits_export.h"
#include "picture_files/folder_walk.h"
#include "picture_files/picture_export.h"
#include "picture_files/write_target.h"

namespace ccd::archive {
namespace {

// A failure of the shared writer, told for the file shown; an existing file
// is kept unless --force says otherwise.
Failure named_failure(const std::filesystem::path& shown,
                      const Failure& failure) {
  const char* remedy =
      failure.kind == FailureKind::file_exists ? " (--force replaces it)" : "";
  return Failure{shown.string() + ": " + failure.reason + remedy, failure.kind};
}

// The place for a file, name in the open folder from (AT_FDCWD: the
// working directory), found as the program's own export finds it: looked
// at once and never by name again. None, without a failure, for a file
// that is there and kept; shown: the file's name in messages.
Outcome<std::optional<WriteTarget>> place_for(
    int from, const std::filesystem::path& name,
    const std::filesystem::path& shown, Existing existing) {
  Outcome<WriteTarget> target =
      WriteTarget::find(from, name, existing == Existing::replace);
  if (target) return std::optional<WriteTarget>(target.take());
  if (target.failure().kind == FailureKind::file_exists &&
      existing == Existing::keep)
    return std::optional<WriteTarget>();
  return named_failure(shown, target.failure());
}

// Writes bytes whole or not at all.
Done write_at(int from, const std::filesystem::path& name,
              const std::filesystem::path& shown, Existing existing,
              std::span<const uint8_t> bytes) {
  Outcome<std::optional<WriteTarget>> place =
      place_for(from, name, shown, existing);
  if (!place) return place.failure();
  if (!*place) return {};
  if (Done written = (*place)->write(bytes); !written)
    return named_failure(shown, written.failure());
  return {};
}

}  // namespace

Outcome<OutputFolder> OutputFolder::open(const std::filesystem::path& path) {
  Outcome<OwnedFd> fd = open_folder(path, MissingFolder::made);
  if (!fd) return Failure{path.string() + ": " + fd.reason()};
  return OutputFolder(path, fd.take());
}

Outcome<OutputFolder> OutputFolder::inner(const std::string& name) const {
  const std::filesystem::path path = path_ / name;
  Outcome<OwnedFd> fd = FolderWalk(MissingFolder::made).open(fd_.get(), name);
  if (!fd) return Failure{path.string() + ": " + fd.reason()};
  return OutputFolder(path, fd.take());
}

Outcome<OutputFolder> OutputFolder::holding(
    const std::filesystem::path& relative) const {
  const std::filesystem::path parent = relative.parent_path();
  if (parent.empty()) {
    OwnedFd same(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    if (!same.valid()) return failure_of(errno);
    return OutputFolder(path_, std::move(same));
  }
  return inner(parent.string());
}

std::string export_name(const std::string& relative, Format format) {
  return relative + (format == Format::png ? ".png" : ".fits");
}

Done write_file(const OutputFolder& folder, const std::string& name,
                Existing existing, std::span<const uint8_t> bytes) {
  return write_at(folder.fd(), name, folder.path() / name, existing, bytes);
}

Done write_file(const std::filesystem::path& path, Existing existing,
                std::span<const uint8_t> bytes) {
  return write_at(AT_FDCWD, path, path, existing, bytes);
}

// The place is found before the picture is encoded, so that a file that is
// kept costs no encoding. A PNG export is encoded in the worker's own
// encoder, which keeps its buffers from one file to the next.
Done export_one(const PictureRecord& record, Format format,
                const OutputFolder& folder, Existing existing,
                PngEncoder& encoder) {
  const std::filesystem::path name = export_name(record.relative, format);
  Outcome<OutputFolder> holder = folder.holding(name);
  if (!holder) return holder.failure();
  const std::filesystem::path leaf = name.filename();
  const std::filesystem::path shown = holder->path() / leaf;
  Outcome<std::optional<WriteTarget>> place =
      place_for(holder->fd(), leaf, shown, existing);
  if (!place) return place.failure();
  if (!*place) return {};
  bool encoded = false;
  const Done written = with_export_bytes(record, format, encoder,
                                         [&](std::span<const uint8_t> bytes) {
                                           encoded = true;
                                           return (*place)->write(bytes);
                                         });
  if (!written && encoded) return named_failure(shown, written.failure());
  return written;
}

Done with_export_bytes(
    const PictureRecord& record, Format format, PngEncoder& encoder,
    const std::function<Done(std::span<const uint8_t>)>& write) {
  if (format == Format::png) {
    const PngFileBytes png =
        encode_export_png(record.picture, record.texts, encoder);
    if (!png) return png.failure();
    return write(*png);
  }
  const Outcome<std::vector<uint8_t>> fits = encode_fits(record);
  if (!fits) return fits.failure();
  return write(*fits);
}

Existing for_export(bool force) {
  return force ? Existing::replace : Existing::refuse;
}

}  // namespace ccd::archive
