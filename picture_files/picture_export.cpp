#include "picture_files/picture_export.h"

#include <utility>

#include "picture_files/png_encode.h"
#include "picture_files/png_metadata.h"
#include "picture_files/png_text.h"

namespace ccd {
namespace {

// The picture's own bytes carry sensor noise in their low bits, which the
// Average filter predicts best; repeated strings are then so rare that
// Huffman codes alone pack the rows 11 % smaller than libdeflate's fastest
// level, in under a third of its time, and 6 % smaller than its level 2
// (bench/README.md).
constexpr PngFilter kExportFilter = PngFilter::average;

std::vector<PngChunk> export_chunks(const std::vector<PictureText>& texts) {
  std::vector<PngChunk> chunks = text_chunks(texts);
  for (PngChunk& chunk : exposure_time_chunks(texts))
    chunks.push_back(std::move(chunk));
  return chunks;
}

}  // namespace

PngFileBytes encode_export_png(const GreyPicture& picture,
                               const std::vector<PictureText>& texts,
                               PngEncoder& encoder) {
  return encoder.grey_png({.width = picture.width,
                           .height = picture.height,
                           .levels = picture.pixels},
                          export_chunks(texts), kExportFilter);
}

PngFileBytes encode_export_png_in_place(GreyPicture& picture,
                                        const std::vector<PictureText>& texts,
                                        PngEncoder& encoder) {
  return encoder.grey_png_in_place(picture.width, picture.height,
                                   picture.pixels, export_chunks(texts),
                                   kExportFilter);
}

Outcome<PictureExport> PictureExport::claim(std::string name, bool replace,
                                            int out_fd) {
  Outcome<WriteTarget> target = name == "-" ? WriteTarget::borrow(out_fd)
                                            : WriteTarget::find(name, replace);
  if (!target) return target.failure();
  return PictureExport(std::move(name), target.take());
}

Done PictureExport::write(GreyPicture picture,
                          const std::vector<PictureText>& texts) {
  PngEncoder encoder;
  const PngFileBytes bytes =
      encode_export_png_in_place(picture, texts, encoder);
  if (!bytes) return bytes.failure();
  return target_.write(*bytes);
}

}  // namespace ccd
