#include "picture_files/png_encode.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "picture_files/big_endian.h"
#include "picture_files/huffman_deflate.h"

namespace ccd {

namespace {

constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeGrey = 0;
constexpr uint8_t kColourTypePalette = 3;
constexpr size_t kHeaderBytes = 13;
// Length, type and CRC around a chunk's data.
constexpr size_t kChunkFrame = 12;
// The largest width and height a PNG file may state.
constexpr uint32_t kPngMost = 0x7FFFFFFF;
constexpr size_t kMostPaletteEntries = 256;

// Bytes that are all written before they are read, so a larger buffer
// is allocated without being cleared first. It only ever grows.
class ScratchBytes {
 public:
  uint8_t* room(size_t size) {
    if (size > capacity_) {
      bytes_.reset(new uint8_t[size]);
      capacity_ = size;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
};

// The frame around data already written at chunk + 8: length, type and
// the CRC of type and data. Returns the end of the chunk. libdeflate's
// CRC-32, like its Adler-32 in the coder, works on many bytes at once: a
// byte-wise one would add a tenth to the time of an encode.
uint8_t* frame_chunk(uint8_t* chunk, std::string_view type, size_t size) {
  put_u32_big_endian(chunk, static_cast<uint32_t>(size));
  std::memcpy(chunk + 4, type.data(), 4);
  const uint32_t crc = libdeflate_crc32(0, chunk + 4, 4 + size);
  return put_u32_big_endian(chunk + 8 + size, crc);
}

uint8_t* put_chunk(uint8_t* out, std::string_view type,
                   std::span<const uint8_t> data) {
  if (!data.empty()) std::memcpy(out + 8, data.data(), data.size());
  return frame_chunk(out, type, data.size());
}

uint8_t* put_header(uint8_t* out, uint32_t width, uint32_t height,
                    uint8_t colour_type) {
  uint8_t* data = out + 8;
  data = put_u32_big_endian(data, width);
  data = put_u32_big_endian(data, height);
  // Bit depth, colour type, deflate, adaptive filters, no interlace.
  const std::array<uint8_t, 5> rest{kBitDepth, colour_type, 0, 0, 0};
  std::memcpy(data, rest.data(), rest.size());
  return frame_chunk(out, "IHDR", kHeaderBytes);
}

uint8_t* put_palette(uint8_t* out, std::span<const PngRgb> palette) {
  uint8_t* data = out + 8;
  for (const PngRgb& entry : palette)
    data = std::copy(entry.begin(), entry.end(), data);
  return frame_chunk(out, "PLTE", palette.size() * 3);
}

// One row's filtered bytes: each byte less its prediction, modulo 256.
// above is the row before (zeros for the first row). Each loop reads the
// picture's own bytes only, so that the compiler can work on many at once.
void filter_row(PngFilter filter, const uint8_t* row, const uint8_t* above,
                size_t width, uint8_t* out) {
  switch (filter) {
    case PngFilter::sub:
      out[0] = row[0];
      for (size_t x = 1; x < width; ++x)
        out[x] = static_cast<uint8_t>(row[x] - row[x - 1]);
      return;
    case PngFilter::average:
      out[0] = static_cast<uint8_t>(row[0] - (above[0] >> 1));
      for (size_t x = 1; x < width; ++x)
        out[x] = static_cast<uint8_t>(row[x] -
                                      ((unsigned{row[x - 1]} + above[x]) >> 1));
      return;
  }
}

std::string size_words(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Why width x height pixels held in bytes bytes cannot be a PNG picture;
// nothing when they can.
std::optional<Failure> refusal(uint32_t width, uint32_t height, size_t bytes) {
  const std::string size = size_words(width, height);
  if (width > kPngMost || height > kPngMost)
    return Failure{"the picture is larger than a PNG file can hold (" + size +
                   ")"};
  if (width == 0 || height == 0)
    return Failure{"the picture has no pixels (" + size + ")"};
  if (bytes < uint64_t{width} * height)
    return Failure{"the picture of " + size + " pixels came with only " +
                   std::to_string(bytes) + " bytes"};
  return std::nullopt;
}

std::optional<Failure> refusal(const PalettePicture& picture) {
  if (picture.palette.empty() || picture.palette.size() > kMostPaletteEntries)
    return Failure{"the palette has " + std::to_string(picture.palette.size()) +
                   " colours; a PNG palette holds 1 to 256"};
  return refusal(picture.width, picture.height, picture.indexes.size());
}

}  // namespace

struct PngEncoder::Buffers {
  ScratchBytes filtered;       // a block of rows with their filter bytes
  ScratchBytes row_copy;       // one row, while it is filtered in place
  ScratchBytes file;           // the file, the deflated rows in place
  std::vector<uint8_t> zeros;  // the row above the first row

  // Rows first to first + count - 1 of the picture, each behind its filter
  // byte, into out.
  void filter_row_range(uint32_t width, uint32_t first, uint32_t count,
                        std::span<const uint8_t> bytes, PngFilter filter,
                        uint8_t* out) {
    const size_t stride = size_t{width} + 1;
    for (uint32_t y = 0; y < count; ++y) {
      const uint8_t* row = bytes.data() + size_t{first + y} * width;
      const uint8_t* above = first + y == 0 ? zero_row(width) : row - width;
      out[y * stride] = static_cast<uint8_t>(filter);
      filter_row(filter, row, above, width, out + y * stride + 1);
    }
  }

  // Every row behind its filter byte in the picture's own memory, grown by
  // one byte a row. Rows go from the last to the first: a row's filtered
  // place begins after its own bytes begin, and never reaches the row
  // above, which it still needs; its own bytes are copied aside first
  // since its new place overlaps them.
  std::span<const uint8_t> filter_rows_in_place(uint32_t width, uint32_t height,
                                                std::vector<uint8_t>& bytes,
                                                PngFilter filter) {
    const size_t stride = size_t{width} + 1;
    bytes.resize(stride * height);
    uint8_t* const data = bytes.data();
    uint8_t* const own = row_copy.room(width);
    for (uint32_t y = height; y-- > 0;) {
      std::memcpy(own, data + size_t{y} * width, width);
      const uint8_t* above =
          y == 0 ? zero_row(width) : data + size_t{y - 1} * width;
      filter_row(filter, own, above, width, data + y * stride + 1);
      data[y * stride] = static_cast<uint8_t>(filter);
    }
    return {data, stride * height};
  }

  // The row above the first row.
  const uint8_t* zero_row(uint32_t width) {
    if (zeros.size() < width) zeros.assign(width, 0);
    return zeros.data();
  }

  // The file of rows filtered already, packed as one stream.
  std::span<const uint8_t> encode_filtered(uint32_t width, uint32_t height,
                                           uint8_t colour_type,
                                           std::span<const uint8_t> rows,
                                           std::span<const PngChunk> extra);

  // The file from the picture's own rows: they are filtered a block at a
  // time into a buffer of one block, so that no buffer the size of the
  // picture is needed.
  std::span<const uint8_t> encode(uint32_t width, uint32_t height,
                                  uint8_t colour_type,
                                  std::span<const uint8_t> bytes,
                                  std::span<const PngRgb> palette,
                                  std::span<const PngChunk> extra,
                                  PngFilter filter);
  // Signature, header, palette and extra chunks of a file whose picture
  // data takes at most packed_bound bytes: the file's start, and where its
  // IDAT chunk begins.
  std::pair<uint8_t*, uint8_t*> start_file(uint32_t width, uint32_t height,
                                           uint8_t colour_type,
                                           std::span<const PngRgb> palette,
                                           std::span<const PngChunk> extra,
                                           size_t packed_bound);
  // The picture data is in place at idat + 8: its frame and IEND.
  std::span<const uint8_t> end_file(uint8_t* start, uint8_t* idat,
                                    size_t packed);
};

std::pair<uint8_t*, uint8_t*> PngEncoder::Buffers::start_file(
    uint32_t width, uint32_t height, uint8_t colour_type,
    std::span<const PngRgb> palette, std::span<const PngChunk> extra,
    size_t packed_bound) {
  size_t size = kPngSignature.size() + kChunkFrame + kHeaderBytes;
  if (!palette.empty()) size += kChunkFrame + palette.size() * 3;
  for (const PngChunk& chunk : extra) size += kChunkFrame + chunk.data.size();
  size += kChunkFrame + packed_bound + kChunkFrame;
  uint8_t* const start = file.room(size);
  uint8_t* out = std::copy(kPngSignature.begin(), kPngSignature.end(), start);
  out = put_header(out, width, height, colour_type);
  if (!palette.empty()) out = put_palette(out, palette);
  for (const PngChunk& chunk : extra)
    out = put_chunk(out, std::string_view(chunk.type.data(), 4), chunk.data);
  return {start, out};
}

std::span<const uint8_t> PngEncoder::Buffers::end_file(uint8_t* start,
                                                       uint8_t* idat,
                                                       size_t packed) {
  uint8_t* out = frame_chunk(idat, "IDAT", packed);
  out = put_chunk(out, "IEND", {});
  return {start, static_cast<size_t>(out - start)};
}

std::span<const uint8_t> PngEncoder::Buffers::encode_filtered(
    uint32_t width, uint32_t height, uint8_t colour_type,
    std::span<const uint8_t> rows, std::span<const PngChunk> extra) {
  const size_t block = huffman_block_bytes(size_t{width} + 1);
  const auto [start, idat] = start_file(
      width, height, colour_type, {}, extra,
      huffman_zlib_bound(rows.size(), (rows.size() + block - 1) / block));
  return end_file(start, idat, huffman_zlib_compress(rows, idat + 8, block));
}

std::span<const uint8_t> PngEncoder::Buffers::encode(
    uint32_t width, uint32_t height, uint8_t colour_type,
    std::span<const uint8_t> bytes, std::span<const PngRgb> palette,
    std::span<const PngChunk> extra, PngFilter filter) {
  const size_t stride = size_t{width} + 1;
  const auto rows_a_block =
      static_cast<uint32_t>(huffman_block_bytes(stride) / stride);
  const size_t blocks = (height + rows_a_block - 1) / rows_a_block;
  const auto [start, idat] =
      start_file(width, height, colour_type, palette, extra,
                 huffman_zlib_bound(stride * height, blocks));
  uint8_t* const block = filtered.room(stride * rows_a_block);
  HuffmanZlibWriter stream(idat + 8);
  for (uint32_t first = 0; first < height; first += rows_a_block) {
    const uint32_t rows = std::min(rows_a_block, height - first);
    filter_row_range(width, first, rows, bytes, filter, block);
    stream.block({block, stride * rows}, first + rows == height);
  }
  return end_file(start, idat, stream.finish());
}

PngEncoder::PngEncoder() : buffers_(std::make_unique<Buffers>()) {}
PngEncoder::~PngEncoder() = default;
PngEncoder::PngEncoder(PngEncoder&&) noexcept = default;
PngEncoder& PngEncoder::operator=(PngEncoder&&) noexcept = default;

PngFileBytes PngEncoder::palette_png(const PalettePicture& picture,
                                     std::span<const PngChunk> extra) {
  if (std::optional<Failure> refused = refusal(picture)) return *refused;
  return buffers_->encode(picture.width, picture.height, kColourTypePalette,
                          picture.indexes, picture.palette, extra,
                          kScreenFilter);
}

PngFileBytes PngEncoder::grey_png(const GreyLevels& picture,
                                  std::span<const PngChunk> extra,
                                  PngFilter filter) {
  if (std::optional<Failure> refused =
          refusal(picture.width, picture.height, picture.levels.size()))
    return *refused;
  return buffers_->encode(picture.width, picture.height, kColourTypeGrey,
                          picture.levels, {}, extra, filter);
}

PngFileBytes PngEncoder::grey_png_in_place(uint32_t width, uint32_t height,
                                           std::vector<uint8_t>& levels,
                                           std::span<const PngChunk> extra,
                                           PngFilter filter) {
  if (std::optional<Failure> refused = refusal(width, height, levels.size()))
    return *refused;
  levels.resize(size_t{width} * height);
  return buffers_->encode_filtered(
      width, height, kColourTypeGrey,
      buffers_->filter_rows_in_place(width, height, levels, filter), extra);
}

namespace {

Outcome<std::vector<uint8_t>> own_copy(const PngFileBytes& file) {
  if (!file) return file.failure();
  return std::vector<uint8_t>(file->begin(), file->end());
}

}  // namespace

Outcome<std::vector<uint8_t>> encode_palette_png(
    const PalettePicture& picture, std::span<const PngChunk> extra) {
  PngEncoder encoder;
  return own_copy(encoder.palette_png(picture, extra));
}

Outcome<std::vector<uint8_t>> encode_grey_png(const GreyLevels& picture,
                                              std::span<const PngChunk> extra,
                                              PngFilter filter) {
  PngEncoder encoder;
  return own_copy(encoder.grey_png(picture, extra, filter));
}

}  // namespace ccd
