// Packs arbitrary bytes with the Huffman-only deflate and inflates them
// again with zlib: the stream must be one zlib accepts and give back every
// byte.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture_files/huffman_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream(ccd::huffman_zlib_bound(size));
  const size_t packed = ccd::huffman_zlib_compress({data, size}, stream.data());
  if (packed + 8 > stream.size()) std::abort();
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::vector<uint8_t> back(size);
  size_t back_size = 0;
  const libdeflate_result result = libdeflate_zlib_decompress(
      inflater, stream.data(), packed, back.data(), back.size(), &back_size);
  libdeflate_free_decompressor(inflater);
  if (result != LIBDEFLATE_SUCCESS || back_size != size ||
      (size != 0 && std::memcmp(back.data(), data, size) != 0))
    std::abort();
  return 0;
}
