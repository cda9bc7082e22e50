#include <algorithm>

#include "program/intake/intake.h"

namespace ccd {
namespace {

constexpr uint32_t kFieldLines = kFieldRows;
constexpr size_t kFieldBytes = size_t{kFieldLines} * kRowPixels;
// The second field's rows woven in begin after the short row 288.
constexpr size_t kSecondFieldStart = kFieldBytes + kShortRowPixels;

// The rows of one field's bytes, 611 each, on every other line from
// first_line; a partial last row keeps its zeros after the data.
void weave_field(std::span<const uint8_t> field, uint32_t first_line,
                 GreyPicture& picture) {
  for (size_t start = 0, line = first_line; start < field.size();
       start += kRowPixels, line += 2) {
    const auto row = field.subspan(
        start, std::min<size_t>(kRowPixels, field.size() - start));
    std::copy(row.begin(), row.end(),
              picture.pixels.begin() + line * kRowPixels);
  }
}

std::span<const uint8_t> field_at(std::span<const uint8_t> bytes,
                                  size_t start) {
  if (start >= bytes.size()) return {};
  return bytes.subspan(start, std::min(kFieldBytes, bytes.size() - start));
}

}  // namespace

GreyPicture weave_fields(std::span<const uint8_t> pixel_bytes) {
  GreyPicture picture;
  picture.width = kRowPixels;
  picture.height = 2 * kFieldLines;
  picture.pixels.assign(size_t{picture.width} * picture.height, 0);
  weave_field(field_at(pixel_bytes, 0), 0, picture);
  weave_field(field_at(pixel_bytes, kSecondFieldStart), 1, picture);
  return picture;
}

}  // namespace ccd
