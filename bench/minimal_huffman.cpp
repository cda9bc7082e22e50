// The programs' Huffman-only deflate, offered to minimal_export.c with C
// linkage. Built without exceptions, so that the yardstick still needs
// nothing of the C++ run-time.
#include <cstddef>
#include <cstdint>

#include "picture_files/huffman_deflate.h"

extern "C" size_t minimal_huffman_bound(size_t size) {
  return ccd::huffman_zlib_bound(size);
}

extern "C" size_t minimal_huffman_compress(const uint8_t* data, size_t size,
                                           uint8_t* out, size_t block_bytes) {
  return ccd::huffman_zlib_compress({data, size}, out, block_bytes);
}
