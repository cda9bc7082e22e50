// A zlib stream whose deflate blocks code every byte with a Huffman code
// of its own block's byte counts and look for no repeated strings. The
// pictures written here carry sensor noise in their low bits, so repeats
// are short and rare: coding the bytes alone packs them smaller than
// libdeflate's fastest levels do, in a third of the time
// (bench/README.md). Any inflater reads the stream: the blocks are
// ordinary dynamic-Huffman blocks of about 64 KB, so that each has the
// counts of its own part of the picture.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ccd {

// The bytes of a block unless told otherwise; the last block of a stream
// may be shorter.
inline constexpr size_t kHuffmanBlockBytes = size_t{1} << 16;

// The bytes of a block of whole rows of stride bytes each, as many as fit
// in kHuffmanBlockBytes (one row at least): the same blocks whether the
// rows are filtered a block at a time or all at once.
inline constexpr size_t huffman_block_bytes(size_t stride) {
  return std::max<size_t>(1, kHuffmanBlockBytes / stride) * stride;
}

// Bits go out least significant first, as deflate reads them. Stores 8
// bytes at a time, so its buffer needs 8 bytes of room past the end.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : out_(out) {}
  void put(uint32_t value, int bits) {
    put_unchecked(value, bits);
    if (count_ >= 32) flush();
  }
  // Up to 56 bits may be put between two flushes.
  void put_unchecked(uint32_t value, int bits) {
    pending_ |= uint64_t{value} << count_;
    count_ += bits;
  }
  // Stores the whole bytes of what is pending.
  void flush();
  // The end of the bits, the last byte padded with zero bits.
  uint8_t* finish();

 private:
  uint8_t* out_;
  uint64_t pending_ = 0;
  int count_ = 0;
};

// A zlib stream written block after block: each block's bytes are handed
// over whole, so that a caller can make them piece by piece in a small
// buffer.
class HuffmanZlibWriter {
 public:
  // Starts the stream at out.
  explicit HuffmanZlibWriter(uint8_t* out);
  void block(std::span<const uint8_t> bytes, bool last);
  // Ends the stream with its checksum; returns its size.
  size_t finish();

 private:
  uint8_t* start_;
  BitWriter bits_;
  uint32_t adler_ = 1;
};

// The most bytes a stream of size bytes in the given number of blocks
// takes, with the room its writer needs past the end.
size_t huffman_zlib_bound(size_t size, size_t blocks);
// The same in blocks of kHuffmanBlockBytes.
size_t huffman_zlib_bound(size_t size);

// Packs data into out, which holds huffman_zlib_bound(data.size()) bytes,
// in blocks of block_bytes (at least 1); returns the size of the stream.
size_t huffman_zlib_compress(std::span<const uint8_t> data, uint8_t* out,
                             size_t block_bytes = kHuffmanBlockBytes);

}  // namespace ccd
