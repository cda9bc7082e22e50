/*
 * Decides for one file at a time whether the bytes on disk stay, are taken over, or give way to
 * new ones. place_output gathers what the catalogue recorded and what is on disk into an
 * OutputCheck, lets output_step choose, then carries the choice out and returns the row to record.
 * remove_if_ours takes the opposite path, for a recorded file that is to go. Both work through an
 * open folder descriptor and a bare file name, and both rely on the SHA-256 of the file as found
 * to tell whether it is still as recorded.
 */
#include "archive/sheet_outputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>

#include "picture_files/folder_walk.h"
#include "picture_files/png_encode.h"

namespace ccd::archive {
namespace {

// The output name and output digest are left out, since they describe the file made and not its
// source. A picture with the same bytes but another path or read_as counts as different.
bool same_picture(const CatalogueRow& recorded, const CatalogueRow& now) {
  return recorded.input == now.input && recorded.sha256 == now.sha256 &&
         recorded.path == now.path && recorded.read_as == now.read_as;
}

// Answers from digests and recorded fields alone, so no picture is encoded to find out. An output
// with no row is never the same.
bool same_content(const OutputPlan& plan) {
  if (!plan.recorded) return false;
  if (plan.page_sha256)
    return *plan.page_sha256 == plan.recorded->output_sha256;
  return same_picture(*plan.recorded, plan.made_from);
}

std::string kept_reason(OutputStep step) {
  return step == OutputStep::refuse_changed
             ? "changed since the sheet wrote it, kept (--force replaces it)"
             : "the file exists and is not the sheet's own, kept (--force "
               "replaces it)";
}

// Whether a file's first bytes are those of an export of its name's
// format: a PNG file's signature, a FITS file's first card.
bool export_shaped(const std::filesystem::path& name, std::string_view head) {
  // The extension is matched exactly, so a name ending in .PNG gets false whatever its bytes are.
  if (name.extension() == ".png") return head.starts_with(kPngSignature);
  if (name.extension() == ".fits") return head.starts_with("SIMPLE  =");
  return false;
}

}  // namespace

Outcome<PlacedOutput> place_output(const OutputFolder& sheet,
                                   const OutputPlan& plan,
                                   const MakeBytes& bytes) {
  const std::filesystem::path name = plan.output;
  Outcome<OutputFolder> holder = sheet.holding(name);
  if (!holder) return holder.failure();
  const std::string leaf = name.filename().string();
  const std::filesystem::path shown = sheet.path() / name;
  Outcome<FoundFile> found = found_file(holder->fd(), leaf);
  if (!found) return Failure{shown.string() + ": " + found.reason()};
  OutputCheck check{.recorded = plan.recorded,
                    .found = *found,
                    .same_content = same_content(plan),
                    .export_shaped = export_shaped(name, found->head),
                    .force = plan.force,
                    .use = plan.use};
  // Made once: to compare with a file that is not as recorded, then to
  // write when it differs.
  std::optional<std::vector<uint8_t>> made;
  // A second call returns at once, so bytes() succeeds at most once for each output. That matters
  // because a caller's function may move its bytes out.
  const auto make = [&]() -> Done {
    if (made) return {};
    Outcome<std::vector<uint8_t>> fresh = bytes();
    if (!fresh) return Failure{shown.string() + ": " + fresh.reason()};
    made = fresh.take();
    return {};
  };
  if (compares_made_bytes(check)) {
    if (plan.page_sha256) {
      // A page's digest came with the plan, so its bytes need not be made for this comparison.
      check.made_matches = *plan.page_sha256 == found->sha256;
    } else {
      if (Done done = make(); !done) return done.failure();
      check.made_matches = sha256_hex(*made) == found->sha256;
    }
  }
  PlacedOutput placed;
  placed.step = output_step(check);
  switch (placed.step) {
    case OutputStep::keep_ours:
      placed.row = *plan.recorded;
      return placed;
    case OutputStep::adopt:
      // made_from describes only the source; the output name and the digest found on disk complete
      // the row, so the next run can recognise the file.
      placed.row = plan.made_from;
      placed.row->output = plan.output;
      placed.row->output_sha256 = found->sha256;
      return placed;
    // Neither row nor kept is set: the file stays out of the catalogue and nothing is reported.
    case OutputStep::keep_foreign:
      return placed;
    case OutputStep::refuse_changed:
      // Its row stays as it was, so that the next run finds it changed
      // again and says so, rather than taking it for someone else's.
      placed.row = *plan.recorded;
      placed.kept = shown.string() + ": " + kept_reason(placed.step);
      return placed;
    case OutputStep::refuse_foreign:
      // Without a row the catalogue never claims this file, so remove_if_ours is not called for it
      // later.
      placed.kept = shown.string() + ": " + kept_reason(placed.step);
      return placed;
    case OutputStep::write_new:
    case OutputStep::replace:
      break;
  }
  if (Done done = make(); !done) return done.failure();
  // Something that appeared since it was looked at is not replaced.
  const Existing existing =
      placed.step == OutputStep::replace ? Existing::replace : Existing::refuse;
  if (Done written = write_file(*holder, leaf, existing, *made); !written)
    return written.failure();
  placed.row = plan.made_from;
  placed.row->output = plan.output;
  // This digest is what the next run compares with the file on disk, so it must be that of the
  // bytes just written.
  placed.row->output_sha256 = plan.page_sha256.value_or(sha256_hex(*made));
  return placed;
}

Outcome<std::optional<std::string>> remove_if_ours(const OutputFolder& sheet,
                                                   const CatalogueRow& row) {
  const std::filesystem::path name = row.output;
  const std::filesystem::path shown = sheet.path() / name;
  // For "thumbs/a.png" this is "thumbs"; for "index.html" it is empty, and the sheet's own folder
  // is used through a duplicate descriptor, which OwnedFd can close without closing the sheet's.
  const std::string parent = name.parent_path().string();
  FolderWalk walk;
  Outcome<OwnedFd> folder =
      parent.empty()
          ? Outcome<OwnedFd>(OwnedFd(::fcntl(sheet.fd(), F_DUPFD_CLOEXEC, 0)))
          : walk.open(sheet.fd(), parent);
  if (!folder) {
    // With its folder gone the file is gone too, which is the result wanted.
    if (walk.found_missing()) return std::optional<std::string>();
    return Failure{shown.string() + ": " + folder.reason()};
  }
  const std::string leaf = name.filename().string();
  Outcome<FoundFile> found = found_file(folder->get(), leaf);
  if (!found) return Failure{shown.string() + ": " + found.reason()};
  if (found->is != FoundFile::Is::regular) return std::optional<std::string>();
  if (found->sha256 != row.output_sha256)
    return std::optional<std::string>(
        shown.string() +
        ": changed since the sheet wrote it, kept though the sheet no longer "
        "has it");
  // A file that vanished after it was hashed counts as removed.
  if (::unlinkat(folder->get(), leaf.c_str(), 0) != 0 && errno != ENOENT)
    return Failure{shown.string() + ": " + failure_of(errno).reason};
  return std::optional<std::string>();
}

}  // namespace ccd::archive
