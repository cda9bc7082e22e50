// Row filters and deflate levels compared on the two kinds of picture the
// programs write: the exported picture, whose own bytes carry sensor noise
// in their low bits, and the screen, whose grey steps are smooth. Each
// round filters every row with one of PNG's five filters and packs the
// rows either with the programs' Huffman coder or with libdeflate at one
// level, then takes the CRC of the packed data as its chunk needs; it
// reports the size of the grey PNG file those rows make beside its time.
// This is how the packings of the screens and of the export were chosen;
// the encoder keeps only the two filters it uses, and the coder.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "bench/bench_machine.h"
#include "picture_files/huffman_deflate.h"
#include "program/intake/intake.h"
#include "program/views/views.h"

namespace ccd::bench {
namespace {

enum class Filter { none, sub, up, average, paeth };

// libdeflate's level 0 stores without packing; here it means the coder.
constexpr int kCoder = 0;
// Signature, IHDR, the frame of IDAT and IEND: a grey file without texts.
constexpr size_t kFileFrameBytes = 8 + 25 + 12 + 12;

// The whole picture of the im sample as an export holds it.
GreyPicture noisy_picture() {
  const TempPicture file(samples::Kind::im);
  BenchPc machine;
  State st;
  GreyPicture picture = blank_woven_picture();
  load_phase(st, machine.pc, file, &picture);
  return picture;
}

// The 640 x 480 screen of the normal view with its panel: its palette
// indexes, packed as grey levels, deflate exactly as in the palette file.
GreyPicture smooth_screen() {
  BenchProgram prog(samples::Kind::im, false);
  normdisp(prog.st, prog.sys);
  const std::span<const uint8_t> pixels = prog.machine.video.pixels();
  return {640, 480, {pixels.begin(), pixels.end()}};
}

uint8_t paeth_predictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// One row's filtered bytes; above is the row before (zeros for the first
// row). Each filter has a loop of its own, as an encoder would write it.
void filter_row(Filter filter, const uint8_t* row, const uint8_t* above,
                size_t width, uint8_t* out) {
  switch (filter) {
    case Filter::none:
      std::memcpy(out, row, width);
      return;
    case Filter::sub:
      out[0] = row[0];
      for (size_t x = 1; x < width; ++x)
        out[x] = static_cast<uint8_t>(row[x] - row[x - 1]);
      return;
    case Filter::up:
      for (size_t x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(row[x] - above[x]);
      return;
    case Filter::average:
      out[0] = static_cast<uint8_t>(row[0] - (above[0] >> 1));
      for (size_t x = 1; x < width; ++x)
        out[x] = static_cast<uint8_t>(row[x] -
                                      ((unsigned{row[x - 1]} + above[x]) >> 1));
      return;
    case Filter::paeth:
      out[0] = static_cast<uint8_t>(row[0] - above[0]);
      for (size_t x = 1; x < width; ++x)
        out[x] = static_cast<uint8_t>(
            row[x] - paeth_predictor(row[x - 1], above[x], above[x - 1]));
      return;
  }
}

// Every row behind its filter byte into out, (width + 1) x height bytes.
void filter_rows(const GreyPicture& picture, Filter filter,
                 const std::vector<uint8_t>& zeros, uint8_t* out) {
  const size_t width = picture.width;
  const uint8_t* const pixels = picture.pixels.data();
  for (size_t y = 0; y < picture.height; ++y) {
    const uint8_t* row = pixels + y * width;
    const uint8_t* above = y == 0 ? zeros.data() : row - width;
    out[0] = static_cast<uint8_t>(filter);
    filter_row(filter, row, above, width, out + 1);
    out += width + 1;
  }
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const {
    libdeflate_free_compressor(c);
  }
};

void pack(benchmark::State& state, const GreyPicture& picture, Filter filter) {
  const int level = static_cast<int>(state.range(0));
  const size_t stride = size_t{picture.width} + 1;
  const size_t size = stride * picture.height;
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
      level == kCoder ? nullptr : libdeflate_alloc_compressor(level));
  // The coder's blocks, as the encoder makes them.
  const size_t block = huffman_block_bytes(stride);
  const std::vector<uint8_t> zeros(picture.width, 0);
  std::vector<uint8_t> rows(size);
  std::vector<uint8_t> packed(
      level == kCoder ? huffman_zlib_bound(size, (size + block - 1) / block)
                      : libdeflate_zlib_compress_bound(compressor.get(), size));
  size_t bytes = 0;
  for (auto _ : state) {
    filter_rows(picture, filter, zeros, rows.data());
    bytes = level == kCoder
                ? huffman_zlib_compress(rows, packed.data(), block)
                : libdeflate_zlib_compress(compressor.get(), rows.data(), size,
                                           packed.data(), packed.size());
    benchmark::DoNotOptimize(libdeflate_crc32(0, packed.data(), bytes));
  }
  state.counters["bytes"] = static_cast<double>(bytes + kFileFrameBytes);
}

void export_picture(benchmark::State& state, Filter filter) {
  static const GreyPicture picture = noisy_picture();
  pack(state, picture, filter);
}

void screen(benchmark::State& state, Filter filter) {
  static const GreyPicture picture = smooth_screen();
  pack(state, picture, filter);
}

// Level 0 is the coder.
#define CCD_PNG_BENCH(kind, filter)               \
  BENCHMARK_CAPTURE(kind, filter, Filter::filter) \
      ->ArgName("level")                          \
      ->Arg(kCoder)                               \
      ->Arg(1)                                    \
      ->Arg(2)                                    \
      ->Arg(3)                                    \
      ->Arg(6)                                    \
      ->Arg(9)                                    \
      ->Unit(benchmark::kMillisecond)

CCD_PNG_BENCH(export_picture, none);
CCD_PNG_BENCH(export_picture, sub);
CCD_PNG_BENCH(export_picture, up);
CCD_PNG_BENCH(export_picture, average);
CCD_PNG_BENCH(export_picture, paeth);
CCD_PNG_BENCH(screen, none);
CCD_PNG_BENCH(screen, sub);
CCD_PNG_BENCH(screen, up);
CCD_PNG_BENCH(screen, average);
CCD_PNG_BENCH(screen, paeth);

}  // namespace
}  // namespace ccd::bench
