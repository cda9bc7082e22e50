// The files the archive tool writes, as the program's own export writes
// them: the place looked at once and never by name again, the file whole
// or not at all, an existing one kept unless replacing was asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "archive/archive_options.h"
#include "archive/picture_record.h"
#include "host/common/outcome.h"
#include "host/picture_files/png_encode.h"

namespace ccd::archive {

// What becomes of a file that is already there: refused (a failure that
// points to --force), kept (no failure, nothing written) or replaced.
enum class Existing { refuse, keep, replace };
Existing for_export(bool force);

Done write_file(const std::filesystem::path& path, Existing existing,
                std::span<const uint8_t> bytes);

// The record's picture as dir/NAME.png or dir/NAME.fits, NAME the last
// part of its path; a PNG is encoded in the given encoder.
Done export_one(const PictureRecord& record, Format format,
                const std::filesystem::path& dir, Existing existing,
                PngEncoder& encoder);

}  // namespace ccd::archive
