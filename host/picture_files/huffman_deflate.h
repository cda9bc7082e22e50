// A zlib stream whose deflate blocks code every byte with a Huffman code
// of its own block's byte counts and look for no repeated strings. The
// pictures written here carry sensor noise in their low bits, so repeats
// are short and rare: coding the bytes alone packs them smaller than
// libdeflate's fastest levels do, in a third of the time
// (bench/README.md). Any inflater reads the stream: the blocks are
// ordinary dynamic-Huffman blocks, in 64 KB pieces so that each has the
// counts of its own part of the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ccd {

// The most bytes huffman_zlib_compress writes for size bytes, with the
// room its writer needs past the end.
size_t huffman_zlib_bound(size_t size);

// Packs data into out, which holds huffman_zlib_bound(data.size()) bytes;
// returns the size of the stream.
size_t huffman_zlib_compress(std::span<const uint8_t> data, uint8_t* out);

}  // namespace ccd
