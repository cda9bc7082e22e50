/*
 * Turns the adapter's palette indexes into RGBA bytes for the page, and turns the page's packed
 * keys into PcKey values and back. The pixel buffer is a member, so its storage can be reused from
 * one frame to the next.
 */
#include "host/web/web_display.h"

#include <array>

#include "host/web/page_calls.h"
#include "pc/video/palette_rgb.h"
#include "pc/video/video_adapter.h"

namespace ccd {

namespace {

constexpr uint8_t kOpaque = 0xFF;

}  // namespace

void WebDisplay::present(const VideoAdapter& video) {
  // Until a mode is set there is no frame to send, and the page keeps what it shows.
  if (!video.mode_set()) return;
  // The canvas takes four bytes a pixel, the colours on the same 8-bit
  // scale as the PNG snapshots.
  const Rgb8Palette colours = rgb8_palette(video.palette());
  const std::vector<uint8_t>& pixels = video.pixels();
  rgba_.resize(pixels.size() * 4);
  uint8_t* out = rgba_.data();
  for (const uint8_t index : pixels) {
    const std::array<uint8_t, 3>& colour = colours[index];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out[3] = kOpaque;
    out += 4;
  }
  page_show_frame(rgba_.data(), video.width(), video.height());
}

std::optional<PcKey> WebDisplay::wait_key(const VideoAdapter&) {
  return unpack_page_key(page_wait_key());
}

std::optional<PcKey> unpack_page_key(int packed) {
  // Tested before masking, since -1 would otherwise unpack as code FFh and scan FFh. For a key,
  // 1C0Dh gives code 0Dh and scan 1Ch.
  if (packed < 0) return std::nullopt;
  return PcKey{static_cast<uint8_t>(packed & 0xFF),
               static_cast<uint8_t>((packed >> 8) & 0xFF)};
}

int pack_page_key(PcKey key) { return key.code | (key.scan << 8); }

}  // namespace ccd
