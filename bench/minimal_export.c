/* The least a program can do to export a picture file: read it, weave its
 * two fields into the 611 x 576 picture, filter the rows as ccdpic5's
 * export does (Average filter), deflate them with the same Huffman codes
 * alone, or with libdeflate at LEVEL 1 to 12 when given, and write the grey
 * PNG. No texts, no checks beyond what keeps it from writing out of bounds:
 * it is the yardstick scripts/compare.sh times the whole program against,
 * and is not installed.
 *
 *   minimal_export IN OUT.png [HEADER_BYTES [LEVEL]]
 *
 * HEADER_BYTES defaults to 286 (an im file); LEVEL 0, the default, is the
 * programs' own Huffman-only deflate. */
#include <libdeflate.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

size_t minimal_huffman_bound(size_t size);
size_t minimal_huffman_compress(const uint8_t* data, size_t size, uint8_t* out,
                                size_t block_bytes);

enum { kWidth = 611, kLines = 576, kFieldRows = 288, kShortRow = 355 };
enum { kMostData = 600 * kWidth };
/* The programs' blocks: as many whole rows as fit in 64 KB. */
enum { kBlockBytes = 65536 / (kWidth + 1) * (kWidth + 1) };

static uint8_t* put_u32(uint8_t* out, uint32_t value) {
  out[0] = (uint8_t)(value >> 24);
  out[1] = (uint8_t)(value >> 16);
  out[2] = (uint8_t)(value >> 8);
  out[3] = (uint8_t)value;
  return out + 4;
}

/* Frames the data already at chunk + 8 with its length, type and CRC. */
static uint8_t* frame_chunk(uint8_t* chunk, const char* type, size_t size) {
  put_u32(chunk, (uint32_t)size);
  memcpy(chunk + 4, type, 4);
  return put_u32(chunk + 8 + size, libdeflate_crc32(0, chunk + 4, 4 + size));
}

/* Line 2i from row i, line 2i + 1 from row 289 + i; the rest stays 0. */
static void weave(const uint8_t* data, size_t size, uint8_t* picture) {
  for (size_t line = 0; line < kLines; ++line) {
    const size_t row = line / 2 + (line % 2 ? kFieldRows + 1 : 0);
    const size_t start =
        row * kWidth - (row > kFieldRows ? kWidth - kShortRow : 0);
    if (start >= size) continue;
    const size_t n = size - start < kWidth ? size - start : kWidth;
    memcpy(picture + line * kWidth, data + start, n);
  }
}

static void average_filter(const uint8_t* picture, uint8_t* rows) {
  static const uint8_t zeros[kWidth];
  for (size_t y = 0; y < kLines; ++y) {
    const uint8_t* row = picture + y * kWidth;
    const uint8_t* above = y ? row - kWidth : zeros;
    uint8_t* out = rows + y * (kWidth + 1);
    out[0] = 3;
    out[1] = (uint8_t)(row[0] - (above[0] >> 1));
    for (size_t x = 1; x < kWidth; ++x)
      out[x + 1] = (uint8_t)(row[x] - ((unsigned)row[x - 1] + above[x]) / 2);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: minimal_export IN OUT.png [HEADER_BYTES [LEVEL]]\n", stderr);
    return 2;
  }
  const long header = argc > 3 ? atol(argv[3]) : 286;
  const int level = argc > 4 ? atoi(argv[4]) : 0;
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  static uint8_t file[kMostData + 1024];
  const size_t got = fread(file, 1, sizeof file, in);
  fclose(in);
  const size_t skip = (size_t)header < got ? (size_t)header : got;

  static uint8_t picture[kLines * kWidth];
  weave(file + skip, got - skip, picture);
  static uint8_t rows[kLines * (kWidth + 1)];
  average_filter(picture, rows);

  struct libdeflate_compressor* packer =
      level ? libdeflate_alloc_compressor(level) : NULL;
  if (level && !packer) return 1;
  const size_t bound = level
                           ? libdeflate_zlib_compress_bound(packer, sizeof rows)
                           : minimal_huffman_bound(sizeof rows);
  uint8_t* png = malloc(8 + 25 + 12 + bound + 12);
  if (!png) return 1;
  memcpy(png, "\x89PNG\r\n\x1a\n", 8);
  uint8_t* at = png + 8;
  uint8_t* data = put_u32(put_u32(at + 8, kWidth), kLines);
  memcpy(data, "\x08\x00\x00\x00\x00", 5);
  at = frame_chunk(at, "IHDR", 13);
  const size_t packed =
      level ? libdeflate_zlib_compress(packer, rows, sizeof rows, at + 8, bound)
            : minimal_huffman_compress(rows, sizeof rows, at + 8, kBlockBytes);
  if (packed == 0) return 1;
  at = frame_chunk(at, "IDAT", packed);
  at = frame_chunk(at, "IEND", 0);

  FILE* out = fopen(argv[2], "wb");
  if (!out) return 1;
  const size_t size = (size_t)(at - png);
  const int written = fwrite(png, 1, size, out) == size;
  return fclose(out) == 0 && written ? 0 : 1;
}
