#include "host/displays/terminal/sixel_image.h"

#include <array>
#include <cstdint>

namespace ccd {

namespace {

int append_to_string(char* data, int size, void* target) {
  static_cast<std::string*>(target)->append(data, static_cast<size_t>(size));
  return size;
}

}  // namespace

std::string sixel_image(const SixelLibrary& sixel, const ScaledFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  std::string out;
  sixel_output_t* output = nullptr;
  if (SIXEL_FAILED(sixel.output_new(&output, append_to_string, &out, nullptr)))
    return {};
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel.dither_new(&dither, 256, nullptr))) {
    sixel.output_unref(output);
    return {};
  }
  std::array<uint8_t, 256 * 3> palette{};
  for (size_t i = 0; i < frame.palette.size(); ++i)
    for (size_t c = 0; c < 3; ++c) palette[i * 3 + c] = frame.palette[i][c];
  sixel.dither_set_palette(dither, palette.data());
  sixel.dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sixel.output_set_encode_policy(output, SIXEL_ENCODEPOLICY_FAST);
  // libsixel reads the pixels only; its interface is not const.
  auto* pixels = const_cast<uint8_t*>(frame.indexes.data());
  const SIXELSTATUS status =
      sixel.encode(pixels, frame.width, frame.height, 8, dither, output);
  sixel.dither_unref(dither);
  sixel.output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return out;
}

}  // namespace ccd
