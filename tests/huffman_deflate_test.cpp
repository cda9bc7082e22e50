// The Huffman-only zlib streams: two independent inflaters (zlib's and
// libdeflate's) must give back every input byte for byte, over the cases
// that stress a block coder: nothing at all, one value only, every value
// equally often, counts that make a tree deeper than 15 bits, and sizes on
// both sides of a block's end.
#include "picture_files/huffman_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ccd {
namespace {

constexpr size_t kBlock = size_t{1} << 16;

std::vector<uint8_t> noise(size_t size, uint32_t seed, int bits) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random() & ((1u << bits) - 1));
  return bytes;
}

// Symbol 0 once and symbol i 2^(i-1) times, 65,536 bytes: one block whose
// unlimited Huffman tree would be 17 levels deep.
std::vector<uint8_t> doubling_counts() {
  std::vector<uint8_t> bytes{0};
  for (int symbol = 1; symbol <= 16; ++symbol)
    bytes.insert(bytes.end(), size_t{1} << (symbol - 1),
                 static_cast<uint8_t>(symbol));
  return bytes;
}

std::vector<uint8_t> every_value(size_t rounds) {
  std::vector<uint8_t> bytes;
  for (size_t r = 0; r < rounds; ++r)
    for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

struct Case {
  std::string what;
  std::vector<uint8_t> data;
};

std::vector<Case> cases() {
  return {
      {"nothing", {}},
      {"one byte", {42}},
      {"one zero byte", {0}},
      {"one value only", std::vector<uint8_t>(5000, 7)},
      {"two values", {0, 255, 0, 255, 255}},
      {"every value as often", every_value(300)},
      {"counts deeper than 15 bits", doubling_counts()},
      {"a block less one", noise(kBlock - 1, 1, 6)},
      {"a block", noise(kBlock, 2, 6)},
      {"a block and one byte", noise(kBlock + 1, 3, 8)},
      {"picture-sized noise", noise(611 * 577, 4, 5)},
  };
}

std::vector<uint8_t> packed(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(huffman_zlib_bound(data.size()));
  out.resize(huffman_zlib_compress(data, out.data()));
  return out;
}

TEST(HuffmanDeflate, InflatersGiveBackEveryByte) {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  ASSERT_NE(inflater, nullptr);
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> stream = packed(c.data);
    // The bound leaves the writer's 8 bytes of room beyond the stream.
    EXPECT_LE(stream.size() + 8, huffman_zlib_bound(c.data.size()));

    std::vector<uint8_t> by_zlib(c.data.size() + 1);
    uLongf zlib_size = by_zlib.size();
    ASSERT_EQ(
        uncompress(by_zlib.data(), &zlib_size, stream.data(), stream.size()),
        Z_OK);
    by_zlib.resize(zlib_size);
    EXPECT_EQ(by_zlib, c.data);

    std::vector<uint8_t> by_libdeflate(c.data.size() + 1);
    size_t in_size = 0;
    size_t out_size = 0;
    ASSERT_EQ(libdeflate_zlib_decompress_ex(
                  inflater, stream.data(), stream.size(), by_libdeflate.data(),
                  by_libdeflate.size(), &in_size, &out_size),
              LIBDEFLATE_SUCCESS);
    EXPECT_EQ(in_size, stream.size());  // nothing after the checksum
    by_libdeflate.resize(out_size);
    EXPECT_EQ(by_libdeflate, c.data);
  }
  libdeflate_free_decompressor(inflater);
}

// Coding the bytes alone must pay off on what it is used for: noise in the
// low bits packs to about its entropy, and a run of one value to about a
// bit a byte.
TEST(HuffmanDeflate, PacksNoiseToItsEntropy) {
  const std::vector<uint8_t> five_bits = noise(611 * 577, 5, 5);
  EXPECT_LT(packed(five_bits).size(), five_bits.size() * 5 / 8 * 101 / 100);
  const std::vector<uint8_t> same(200'000, 9);
  EXPECT_LT(packed(same).size(), same.size() / 8 + 1000);
}

}  // namespace
}  // namespace ccd
