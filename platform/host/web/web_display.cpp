/*
 * Shows the adapter's indexed picture on the page and brings the page's keys back as packed
 * integers. present expands each pixel to four bytes in rgba_, a buffer the object keeps between
 * frames.
 */
#include "platform/host/web/web_display.h"

#include <array>

#include "platform/host/png_file.h"
#include "platform/host/web/page_calls.h"
#include "platform/video/video_adapter.h"

namespace ccd {

namespace {

constexpr uint8_t kOpaque = 0xFF;

// The palette as the canvas takes it: four bytes a colour, intensities on
// the same 8-bit scale as the PNG snapshots.
std::array<std::array<uint8_t, 4>, 256> rgba_palette(const Palette& palette) {
  std::array<std::array<uint8_t, 4>, 256> colours{};
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {intensity_6_to_8(palette[i].r),
                  intensity_6_to_8(palette[i].g),
                  intensity_6_to_8(palette[i].b), kOpaque};
  }
  return colours;
}

}  // namespace

void WebDisplay::present(const VideoAdapter& video) {
  if (!video.mode_set()) return;
  // The table is rebuilt for each frame, so a palette change shows at the next present. Its 256
  // entries cover every value a pixel byte can have.
  const auto colours = rgba_palette(video.palette());
  const std::vector<uint8_t>& pixels = video.pixels();
  rgba_.resize(pixels.size() * 4);
  uint8_t* out = rgba_.data();
  for (const uint8_t index : pixels) {
    const std::array<uint8_t, 4>& colour = colours[index];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out[3] = colour[3];
    out += 4;
  }
  page_show_frame(rgba_.data(), video.width(), video.height());
}

std::optional<PcKey> WebDisplay::wait_key(const VideoAdapter&) {
  return unpack_page_key(page_wait_key());
}

// A negative number means no key. Otherwise the low byte is the code and the next one the scan
// code: 0x3B00 gives code 0 and scan 0x3B.
std::optional<PcKey> unpack_page_key(int packed) {
  if (packed < 0) return std::nullopt;
  return PcKey{static_cast<uint8_t>(packed & 0xFF),
               static_cast<uint8_t>((packed >> 8) & 0xFF)};
}

// The inverse of unpack_page_key: code 0x0D with scan 0x1C packs to 0x1C0D.
int pack_page_key(PcKey key) { return key.code | (key.scan << 8); }

}  // namespace ccd
