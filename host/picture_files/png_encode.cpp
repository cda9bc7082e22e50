/*
 * Turns 8-bit pixel rows into a complete PNG file in memory. Both public functions check the
 * picture's size against its bytes and then hand over to encode_png, which filters the rows,
 * deflates them into one zlib stream and appends the chunks in file order. No state is kept
 * between calls, and a picture that is refused or cannot be packed gives an empty vector.
 */
#include "host/picture_files/png_encode.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace ccd {

namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                            '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeGrey = 0;
constexpr uint8_t kColourTypePalette = 3;
constexpr uint8_t kFilterSub = 1;
constexpr int kFastestLevel = 1;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const {
    libdeflate_free_compressor(c);
  }
};

// Most significant byte first, as PNG stores its integers: 0x00000102 is appended as 00 00 01 02.
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, std::string_view type,
               std::span<const uint8_t> data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  // An offset and not a pointer, since the inserts below may move the buffer. The CRC starts here
  // because it leaves out the length field.
  const size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uint32_t crc =
      libdeflate_crc32(0, out.data() + type_at, out.size() - type_at);
  put_u32(out, crc);
}

std::vector<uint8_t> header_data(uint32_t width, uint32_t height,
                                 uint8_t colour_type) {
  std::vector<uint8_t> data;
  put_u32(data, width);
  put_u32(data, height);
  // Bit depth, colour type, deflate, adaptive filters, no interlace.
  data.insert(data.end(), {kBitDepth, colour_type, 0, 0, 0});
  return data;
}

std::vector<uint8_t> palette_data(std::span<const PngRgb> palette) {
  std::vector<uint8_t> data;
  data.reserve(palette.size() * 3);
  for (const PngRgb& entry : palette)
    data.insert(data.end(), entry.begin(), entry.end());
  return data;
}

// Each row as its filter byte and the difference of every index from the
// one on its left (the first from 0), modulo 256.
std::vector<uint8_t> sub_filtered_rows(uint32_t width_in_bytes, uint32_t height,
                                       std::span<const uint8_t> bytes) {
  // Widened before the sum and product below, so that they are not computed in 32 bits where
  // size_t is larger.
  const size_t width = width_in_bytes;
  std::vector<uint8_t> rows((width + 1) * height);
  const uint8_t* source = bytes.data();
  uint8_t* target = rows.data();
  for (uint32_t y = 0; y < height; ++y) {
    *target++ = kFilterSub;
    // Starts again at 0 for each row, as the Sub filter requires. Indexes 5, 7, 6 are stored as 5,
    // 2, 255; a reader adds them up modulo 256 to get them back.
    uint8_t left = 0;
    for (size_t x = 0; x < width; ++x) {
      target[x] = static_cast<uint8_t>(source[x] - left);
      left = source[x];
    }
    source += width;
    target += width;
  }
  return rows;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& rows, int level) {
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor{
      libdeflate_alloc_compressor(level)};
  // Null when memory runs out or the level is outside libdeflate's range; encode_png passes the
  // empty result on to its caller.
  if (!compressor) return {};
  // Left uninitialised: of its bound, which is larger than the rows, only
  // the part the compressor writes is ever touched.
  const size_t bound =
      libdeflate_zlib_compress_bound(compressor.get(), rows.size());
  const std::unique_ptr<uint8_t[]> packed(new uint8_t[bound]);
  // The bound is the worst case for this input size, so the stream fits. A return of 0,
  // libdeflate's sign of failure, would also give an empty vector.
  const size_t size = libdeflate_zlib_compress(
      compressor.get(), rows.data(), rows.size(), packed.get(), bound);
  return std::vector<uint8_t>(packed.get(), packed.get() + size);
}

bool valid(const PalettePicture& picture) {
  // Multiplied in 64 bits: 65536 x 65537 would wrap to 65536 in 32 bits and let a far too short
  // span pass.
  const uint64_t pixels = uint64_t{picture.width} * picture.height;
  return pixels > 0 && picture.indexes.size() >= pixels &&
         !picture.palette.empty() && picture.palette.size() <= 256;
}

// The whole file of 8-bit rows of the given colour type: the palette, when
// there is one, follows IHDR, then the extra chunks. Empty when the rows
// cannot be packed.
std::vector<uint8_t> encode_png(uint32_t width, uint32_t height,
                                uint8_t colour_type,
                                std::span<const uint8_t> bytes,
                                std::span<const PngRgb> palette,
                                std::span<const PngChunk> extra, int level) {
  const std::vector<uint8_t> packed =
      deflated(sub_filtered_rows(width, height, bytes), level);
  if (packed.empty()) return {};
  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  // Saves reallocations only. Around the packed rows, the signature and the chunks with a full
  // palette take 837 bytes, which leaves 187 for extra chunks before the buffer has to grow.
  out.reserve(packed.size() + 1024);
  put_chunk(out, "IHDR", header_data(width, height, colour_type));
  if (!palette.empty()) put_chunk(out, "PLTE", palette_data(palette));
  for (const PngChunk& chunk : extra)
    put_chunk(out, std::string_view(chunk.type.data(), chunk.type.size()),
              chunk.data);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<uint8_t> encode_palette_png(const PalettePicture& picture,
                                        std::span<const PngChunk> extra) {
  if (!valid(picture)) return {};
  return encode_png(picture.width, picture.height, kColourTypePalette,
                    picture.indexes, picture.palette, extra, kFastestLevel);
}

std::vector<uint8_t> encode_grey_png(const GreyLevels& picture,
                                     std::span<const PngChunk> extra,
                                     int level) {
  const uint64_t pixels = uint64_t{picture.width} * picture.height;
  // Checked before any row is read, because sub_filtered_rows trusts the dimensions and does not
  // look at the length of its span. Surplus levels are ignored.
  if (pixels == 0 || picture.levels.size() < pixels) return {};
  return encode_png(picture.width, picture.height, kColourTypeGrey,
                    picture.levels, {}, extra, level);
}

}  // namespace ccd
