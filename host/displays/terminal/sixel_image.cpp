#include "host/displays/terminal/sixel_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

namespace ccd {

namespace {

// Strips are whole bands, so that a strip's first band starts where the
// one before it left off.
constexpr int kBandRows = kSixelBandRows;
// Fewer bands than this a strip costs more in starting a thread and in the
// library's set-up than it saves.
constexpr int kMinBandsPerStrip = 8;
constexpr int kMaxStrips = 8;

int append_to_string(char* data, int size, void* target) {
  static_cast<std::string*>(target)->append(data, static_cast<size_t>(size));
  return size;
}

// The colours the frame uses, numbered from 0: libsixel's work grows with
// the number of colour registers. Each strip puts its own rows in these
// numbers.
struct FrameColours {
  std::array<uint8_t, 256> number{};  // of each palette index used
  std::vector<uint8_t> palette;       // red, green, blue of each register
  int count = 0;
};

FrameColours colours_used(const ScaledFrame& frame) {
  std::array<bool, 256> used{};
  for (const uint8_t index : frame.indexes) used[index] = true;
  FrameColours out;
  for (size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) continue;
    out.number[i] = static_cast<uint8_t>(out.count++);
    out.palette.insert(out.palette.end(), frame.palette[i].begin(),
                       frame.palette[i].end());
  }
  while (out.count < 2) {  // libsixel takes 2 registers at least
    out.palette.insert(out.palette.end(), {0, 0, 0});
    ++out.count;
  }
  return out;
}

// What one strip of the frame is encoded into. The first strip carries
// the DCS introducer, the raster attributes and the colour registers; the
// others only their bands.
struct Strip {
  int first_row = 0;
  int rows = 0;
  bool first = false;
  std::string sixels;
  bool failed = false;
};

void encode_strip(const SixelLibrary& sixel, const ScaledFrame& frame,
                  const FrameColours& colours, Strip& strip) {
  strip.failed = true;
  const size_t first = static_cast<size_t>(strip.first_row) * frame.width;
  std::vector<uint8_t> pixels(static_cast<size_t>(strip.rows) * frame.width);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = colours.number[frame.indexes[first + i]];
  sixel_output_t* output = nullptr;
  if (SIXEL_FAILED(
          sixel.output_new(&output, append_to_string, &strip.sixels, nullptr)))
    return;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel.dither_new(&dither, colours.count, nullptr))) {
    sixel.output_unref(output);
    return;
  }
  sixel.dither_set_palette(dither,
                           const_cast<uint8_t*>(colours.palette.data()));
  sixel.dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  // Measured on 640 x 480 frames: the smallest output (138 KB against
  // 173) is also the fastest to make (5.5 ms against 7.3).
  sixel.output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
  if (!strip.first) {
    sixel.output_set_skip_dcs_envelope(output, 1);
    sixel.dither_set_body_only(dither, 1);
  }
  const SIXELSTATUS status =
      sixel.encode(pixels.data(), frame.width, strip.rows, 8, dither, output);
  sixel.dither_unref(dither);
  sixel.output_unref(output);
  strip.failed = SIXEL_FAILED(status);
}

// The first strip without its string terminator and with the whole frame's
// height in its raster attributes ("Pan;Pad;Ph;Pv): it opens the image.
bool open_image(std::string_view first, int height, std::string& out) {
  constexpr std::string_view kTerminator = "\x1b\\";
  const size_t raster = first.find('"');
  if (raster == std::string_view::npos || !first.ends_with(kTerminator))
    return false;
  size_t pv = raster;
  for (int i = 0; i < 3 && pv != std::string_view::npos; ++i)
    pv = first.find(';', pv + 1);
  if (pv == std::string_view::npos) return false;
  const size_t pv_end = first.find_first_not_of("0123456789", pv + 1);
  if (pv_end == std::string_view::npos) return false;
  out.append(first.substr(0, pv + 1));
  out.append(std::to_string(height));
  out.append(first.substr(pv_end, first.size() - pv_end - kTerminator.size()));
  return true;
}

// A later strip's bands: what follows its raster attributes.
bool append_bands(std::string_view strip, std::string& out) {
  const size_t raster = strip.find('"');
  if (raster == std::string_view::npos) return false;
  const size_t bands = strip.find_first_not_of("0123456789;", raster + 1);
  if (bands == std::string_view::npos) return false;
  out += '-';  // the next band, below the last of the strip before
  out.append(strip.substr(bands));
  return true;
}

int strip_count(int height) {
  const int bands = (height + kBandRows - 1) / kBandRows;
  // Looked up once: the C library reads it from a file every time.
  static const int threads =
      static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(std::min(bands / kMinBandsPerStrip, threads), 1,
                    kMaxStrips);
}

std::vector<Strip> cut_into_strips(int height) {
  const int count = strip_count(height);
  const int bands = (height + kBandRows - 1) / kBandRows;
  std::vector<Strip> strips(static_cast<size_t>(count));
  int band = 0;
  for (int i = 0; i < count; ++i) {
    const int next_band = bands * (i + 1) / count;
    Strip& strip = strips[static_cast<size_t>(i)];
    strip.first = i == 0;
    strip.first_row = band * kBandRows;
    strip.rows = std::min(next_band * kBandRows, height) - strip.first_row;
    band = next_band;
  }
  return strips;
}

}  // namespace

ImageLimit sixel_frame_limit(ImageLimit told) {
  if (told.height < kBandRows) return told;
  return {told.width, told.height - told.height % kBandRows};
}

std::string sixel_image(const SixelLibrary& sixel, const ScaledFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  const FrameColours colours = colours_used(frame);
  std::vector<Strip> strips = cut_into_strips(frame.height);
  {
    // The strips are encoded at once, each on a thread of its own (the
    // first on this one), and all are done before the image is joined.
    std::vector<std::jthread> encoders;
    for (size_t i = 1; i < strips.size(); ++i)
      encoders.emplace_back(encode_strip, std::cref(sixel), std::cref(frame),
                            std::cref(colours), std::ref(strips[i]));
    encode_strip(sixel, frame, colours, strips[0]);
  }
  size_t size = 0;
  for (const Strip& strip : strips) {
    if (strip.failed) return {};
    size += strip.sixels.size() + 1;
  }
  std::string out;
  out.reserve(size + 8);
  if (!open_image(strips[0].sixels, frame.height, out)) return {};
  for (size_t i = 1; i < strips.size(); ++i)
    if (!append_bands(strips[i].sixels, out)) return {};
  out += "\x1b\\";
  return out;
}

}  // namespace ccd
