#include "picture_files/huffman_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "picture_files/big_endian.h"

namespace ccd {
namespace {

// The byte values and the end of a block: the literal/length alphabet up
// to its first length symbol, which no block here uses.
constexpr int kSymbols = 257;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeBits = 15;
// The code-length alphabet in the order a block header lists it.
constexpr std::array<uint8_t, 19> kLengthOrder{
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// Code lengths are written as 4-bit codes: the 16 lengths 0 to 15 make a
// complete code, and no run symbols are used.
constexpr int kLengthCodeBits = 4;
// Header, code-length code and 259 code lengths, rounded up.
constexpr size_t kBlockHeaderBytes = 160;
// The writer stores 8 bytes at a time, past the last whole byte.
constexpr size_t kWriterSlack = 8;
constexpr size_t kZlibFrame = 2 + 4;

using Lengths = std::array<uint8_t, kSymbols>;
using Codes = std::array<uint16_t, kSymbols>;

uint16_t reversed(uint32_t code, int bits) {
  uint32_t turned = 0;
  for (int i = 0; i < bits; ++i) {
    turned = (turned << 1) | (code & 1);
    code >>= 1;
  }
  return static_cast<uint16_t>(turned);
}

// Huffman code lengths for the counts, none longer than 15 bits: the tree
// is built from the counts sorted (leaves and joined nodes each come in
// rising weight, so two queues give the lightest two), and, should it be
// too deep, built again with the counts halved.
Lengths code_lengths(std::array<uint32_t, kSymbols> counts) {
  for (;;) {
    std::array<uint64_t, kSymbols> leaves{};  // weight << 16 | symbol
    int used = 0;
    for (int s = 0; s < kSymbols; ++s)
      if (counts[s] != 0) leaves[used++] = uint64_t{counts[s]} << 16 | s;
    std::sort(leaves.begin(), leaves.begin() + used);
    std::array<uint64_t, 2 * kSymbols> weight{};
    std::array<int, 2 * kSymbols> parent{};
    for (int i = 0; i < used; ++i) weight[i] = leaves[i] >> 16;
    int nodes = used;
    int next_leaf = 0;
    int next_joined = used;
    const auto lightest = [&] {
      if (next_leaf < used &&
          (next_joined == nodes || weight[next_leaf] <= weight[next_joined]))
        return next_leaf++;
      return next_joined++;
    };
    for (int joins = 0; joins < used - 1; ++joins) {
      const int a = lightest();
      const int b = lightest();
      weight[nodes] = weight[a] + weight[b];
      parent[a] = parent[b] = nodes;
      ++nodes;
    }
    // A node's parent comes after it, so depths follow from the root down.
    std::array<int, 2 * kSymbols> depth{};
    for (int i = nodes - 2; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
    Lengths lengths{};
    int deepest = 0;
    for (int i = 0; i < used; ++i) {
      lengths[leaves[i] & 0xFFFF] = static_cast<uint8_t>(depth[i]);
      deepest = std::max(deepest, depth[i]);
    }
    if (deepest <= kMaxCodeBits) return lengths;
    for (uint32_t& count : counts)
      if (count != 0) count = (count >> 1) | 1;
  }
}

// The canonical codes of the lengths, bit-reversed for writing.
Codes canonical_codes(const Lengths& lengths) {
  std::array<int, kMaxCodeBits + 1> per_length{};
  for (const uint8_t length : lengths) ++per_length[length];
  per_length[0] = 0;
  std::array<uint32_t, kMaxCodeBits + 1> next{};
  uint32_t code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + per_length[bits - 1]) << 1;
    next[bits] = code;
  }
  Codes codes{};
  for (int s = 0; s < kSymbols; ++s)
    if (lengths[s] != 0) codes[s] = reversed(next[lengths[s]]++, lengths[s]);
  return codes;
}

void write_header(BitWriter& out, const Lengths& lengths, bool last) {
  out.put(last ? 1 : 0, 1);
  out.put(2, 2);                        // dynamic Huffman codes
  out.put(kSymbols - 257, 5);           // HLIT
  out.put(2 - 1, 5);                    // HDIST: two distance codes
  out.put(kLengthOrder.size() - 4, 4);  // HCLEN
  for (const uint8_t symbol : kLengthOrder)
    out.put(symbol < 16 ? kLengthCodeBits : 0, 3);
  for (const uint8_t length : lengths)
    out.put(reversed(length, kLengthCodeBits), kLengthCodeBits);
  // Two distance codes of one bit: a complete code, never used.
  for (int i = 0; i < 2; ++i)
    out.put(reversed(1, kLengthCodeBits), kLengthCodeBits);
}

// The byte counts of a block, in four tables that are added up at the end,
// so that a run of one value does not wait on its own count each byte.
std::array<uint32_t, kSymbols> byte_counts(std::span<const uint8_t> bytes) {
  std::array<std::array<uint32_t, 256>, 4> part{};
  size_t at = 0;
  for (; at + 4 <= bytes.size(); at += 4)
    for (size_t i = 0; i < 4; ++i) ++part[i][bytes[at + i]];
  for (; at < bytes.size(); ++at) ++part[0][bytes[at]];
  std::array<uint32_t, kSymbols> counts{};
  for (int v = 0; v < 256; ++v)
    counts[v] = part[0][v] + part[1][v] + part[2][v] + part[3][v];
  return counts;
}

// The codes of the bytes, per codes per flush: as many as fit beside the 7
// bits a flush leaves in the 64 bits of the writer.
template <size_t kPerFlush>
void write_codes(BitWriter& out, std::span<const uint8_t> bytes,
                 const std::array<uint32_t, 256>& coded) {
  out.flush();
  size_t at = 0;
  for (; at + kPerFlush <= bytes.size(); at += kPerFlush) {
    for (size_t i = at; i < at + kPerFlush; ++i)
      out.put_unchecked(coded[bytes[i]] & 0xFFFF, coded[bytes[i]] >> 16);
    out.flush();
  }
  for (; at < bytes.size(); ++at)
    out.put(coded[bytes[at]] & 0xFFFF, coded[bytes[at]] >> 16);
}

void write_block(BitWriter& out, std::span<const uint8_t> bytes, bool last) {
  std::array<uint32_t, kSymbols> counts = byte_counts(bytes);
  counts[kEndOfBlock] = 1;
  // A code needs two symbols; an unused one gets the shortest count.
  if (std::count_if(counts.begin(), counts.end(),
                    [](uint32_t c) { return c != 0; }) < 2)
    counts[bytes.empty() || bytes[0] != 0 ? 0 : 1] = 1;
  const Lengths lengths = code_lengths(counts);
  const Codes codes = canonical_codes(lengths);
  write_header(out, lengths, last);
  // Code and length of each byte in one word: 16 bits each.
  std::array<uint32_t, 256> coded{};
  for (int s = 0; s < 256; ++s)
    coded[s] = codes[s] | uint32_t{lengths[s]} << 16;
  const int longest = *std::max_element(lengths.begin(), lengths.end() - 1);
  constexpr int kRoom = 64 - 7 - 1;
  if (longest * 7 <= kRoom)
    write_codes<7>(out, bytes, coded);
  else if (longest * 5 <= kRoom)
    write_codes<5>(out, bytes, coded);
  else if (longest * 4 <= kRoom)
    write_codes<4>(out, bytes, coded);
  else
    write_codes<3>(out, bytes, coded);
  out.put(codes[kEndOfBlock], lengths[kEndOfBlock]);
}

}  // namespace

void BitWriter::flush() {
  std::memcpy(out_, &pending_, sizeof pending_);
  out_ += count_ >> 3;
  pending_ = count_ >= 64 ? 0 : pending_ >> (count_ & ~7);
  count_ &= 7;
}

uint8_t* BitWriter::finish() {
  flush();
  if (count_ > 0) *out_++ = static_cast<uint8_t>(pending_);
  pending_ = 0;
  count_ = 0;
  return out_;
}

// Deflate with a 32 KB window, the fastest level named in the header.
HuffmanZlibWriter::HuffmanZlibWriter(uint8_t* out)
    : start_(out), bits_(out + 2) {
  out[0] = 0x78;
  out[1] = 0x01;
}

void HuffmanZlibWriter::block(std::span<const uint8_t> bytes, bool last) {
  write_block(bits_, bytes, last);
  adler_ = libdeflate_adler32(adler_, bytes.data(), bytes.size());
}

size_t HuffmanZlibWriter::finish() {
  uint8_t* const end = put_u32_big_endian(bits_.finish(), adler_);
  return static_cast<size_t>(end - start_);
}

size_t huffman_zlib_bound(size_t size, size_t blocks) {
  return kZlibFrame + blocks * kBlockHeaderBytes +
         (size * kMaxCodeBits + 7) / 8 + kWriterSlack;
}

size_t huffman_zlib_bound(size_t size) {
  return huffman_zlib_bound(size, size / kHuffmanBlockBytes + 1);
}

size_t huffman_zlib_compress(std::span<const uint8_t> data, uint8_t* out,
                             size_t block_bytes) {
  block_bytes = std::max<size_t>(block_bytes, 1);
  HuffmanZlibWriter stream(out);
  size_t at = 0;
  do {
    const size_t size = std::min(block_bytes, data.size() - at);
    stream.block(data.subspan(at, size), at + size == data.size());
    at += size;
  } while (at < data.size());
  return stream.finish();
}

}  // namespace ccd
