#include "host/displays/terminal/image_protocols.h"

#include <algorithm>
#include <span>
#include <vector>

#include "host/displays/terminal/base64.h"
#include "picture_files/png_encode.h"

namespace ccd {

namespace {

// The protocol's largest chunk is 4096 base64 digits, which are 3072
// bytes of the PNG.
constexpr size_t kKittyChunkBytes = 4096 / 4 * 3;

// A frame scale_frame made has pixels and a whole palette, which the
// encoder never refuses; an empty one gives no image.
std::vector<uint8_t> png_of(const ScaledFrame& frame) {
  Outcome<std::vector<uint8_t>> png =
      encode_palette_png({.width = static_cast<uint32_t>(frame.width),
                          .height = static_cast<uint32_t>(frame.height),
                          .indexes = frame.indexes,
                          .palette = frame.palette});
  return png ? png.take() : std::vector<uint8_t>();
}

}  // namespace

std::string kitty_image(const ScaledFrame& frame) {
  const std::vector<uint8_t> png = png_of(frame);
  if (png.empty()) return {};
  const std::span<const uint8_t> bytes(png);
  std::string out;
  out.reserve((png.size() + 2) / 3 * 4 +
              (png.size() / kKittyChunkBytes + 1) * 16 + 32);
  for (size_t at = 0; at < bytes.size(); at += kKittyChunkBytes) {
    // A PNG of 6144 bytes makes two chunks, m=1 then m=0, with no empty third. Full chunks are
    // multiples of 3 bytes, so base64 padding can occur only in the last.
    const bool last = at + kKittyChunkBytes >= bytes.size();
    out += at == 0 ? "\x1b_Ga=T,f=100,q=2," : "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    append_base64(
        bytes.subspan(at, std::min(kKittyChunkBytes, bytes.size() - at)), out);
    out += "\x1b\\";
  }
  return out;
}

std::string iterm_image(const ScaledFrame& frame) {
  const std::vector<uint8_t> png = png_of(frame);
  if (png.empty()) return {};
  // size counts the PNG's bytes before base64; without px the width and height would mean
  // character cells.
  std::string out =
      "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
      ";width=" + std::to_string(frame.width) +
      "px;height=" + std::to_string(frame.height) + "px;preserveAspectRatio=0:";
  append_base64(png, out);
  out += '\a';
  return out;
}

}  // namespace ccd
