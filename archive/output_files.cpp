#include "archive/output_files.h"

#include <optional>
#include <string>
#include <vector>

#include "archive/contact_sheet.h"
#include "archive/fits_export.h"
#include "host/picture_files/picture_export.h"
#include "host/picture_files/write_target.h"

namespace ccd::archive {
namespace {

// The place for a file, found as the program's own export finds it: looked
// at once and never by name again. None, without a failure, for a file
// that is there and kept.
Outcome<std::optional<WriteTarget>> place_for(const std::filesystem::path& path,
                                              Existing existing) {
  Outcome<WriteTarget> target =
      WriteTarget::find(path, existing == Existing::replace);
  if (target) return std::optional<WriteTarget>(target.take());
  if (target.reason() != kTargetExists)
    return Failure{path.string() + ": " + target.reason()};
  if (existing == Existing::keep) return std::optional<WriteTarget>();
  return Failure{path.string() + ": the file exists (--force replaces it)"};
}

}  // namespace

// Writes bytes whole or not at all.
Done write_file(const std::filesystem::path& path, Existing existing,
                std::span<const uint8_t> bytes) {
  Outcome<std::optional<WriteTarget>> place = place_for(path, existing);
  if (!place) return place.failure();
  if (!*place) return {};
  if (Done written = (*place)->write(bytes); !written)
    return Failure{path.string() + ": " + written.reason()};
  return {};
}

// The place is found before the picture is encoded, so that a file that is
// kept costs no encoding. A PNG export is encoded in the worker's own
// encoder, which keeps its buffers from one file to the next.
Done export_one(const PictureRecord& record, Format format,
                const std::filesystem::path& dir, Existing existing,
                PngEncoder& encoder) {
  const std::filesystem::path path =
      dir /
      (file_stem_of(record.name) + (format == Format::png ? ".png" : ".fits"));
  Outcome<std::optional<WriteTarget>> place = place_for(path, existing);
  if (!place) return place.failure();
  if (!*place) return {};
  Done written;
  if (format == Format::png) {
    const std::span<const uint8_t> png =
        encode_export_png(record.picture, record.texts, encoder);
    if (png.empty()) return Failure{"the picture cannot be encoded"};
    written = (*place)->write(png);
  } else {
    const Outcome<std::vector<uint8_t>> fits = encode_fits(record);
    if (!fits) return fits.failure();
    written = (*place)->write(*fits);
  }
  if (!written) return Failure{path.string() + ": " + written.reason()};
  return {};
}

Existing for_export(bool force) {
  return force ? Existing::replace : Existing::refuse;
}

}  // namespace ccd::archive
