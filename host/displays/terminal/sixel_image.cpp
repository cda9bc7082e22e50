#include "host/displays/terminal/sixel_image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ccd {

namespace {

int append_to_string(char* data, int size, void* target) {
  static_cast<std::string*>(target)->append(data, static_cast<size_t>(size));
  return size;
}

// The colours the frame uses, numbered from 0, and the frame in those
// numbers: libsixel's work grows with the number of colour registers.
struct CompactFrame {
  std::vector<uint8_t> indexes;
  std::vector<uint8_t> palette;  // red, green, blue of each register
  int colours = 0;
};

CompactFrame compact(const ScaledFrame& frame) {
  std::array<bool, 256> used{};
  for (const uint8_t index : frame.indexes) used[index] = true;
  std::array<uint8_t, 256> number{};
  CompactFrame out;
  for (size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) continue;
    number[i] = static_cast<uint8_t>(out.colours++);
    out.palette.insert(out.palette.end(), frame.palette[i].begin(),
                       frame.palette[i].end());
  }
  while (out.colours < 2) {  // libsixel takes 2 registers at least
    out.palette.insert(out.palette.end(), {0, 0, 0});
    ++out.colours;
  }
  out.indexes.resize(frame.indexes.size());
  for (size_t i = 0; i < frame.indexes.size(); ++i)
    out.indexes[i] = number[frame.indexes[i]];
  return out;
}

}  // namespace

std::string sixel_image(const SixelLibrary& sixel, const ScaledFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  CompactFrame compacted = compact(frame);
  std::string out;
  sixel_output_t* output = nullptr;
  if (SIXEL_FAILED(sixel.output_new(&output, append_to_string, &out, nullptr)))
    return {};
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel.dither_new(&dither, compacted.colours, nullptr))) {
    sixel.output_unref(output);
    return {};
  }
  sixel.dither_set_palette(dither, compacted.palette.data());
  sixel.dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  // Measured on 640 x 480 frames: the smallest output (138 KB against
  // 173) is also the fastest to make (5.5 ms against 7.3).
  sixel.output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
  const SIXELSTATUS status = sixel.encode(compacted.indexes.data(), frame.width,
                                          frame.height, 8, dither, output);
  sixel.dither_unref(dither);
  sixel.output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return out;
}

}  // namespace ccd
