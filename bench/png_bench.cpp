// The PNG encoder at every row filter and a range of deflate levels, on the
// two kinds of picture the programs write: the exported picture, whose own
// bytes carry sensor noise in their low bits, and the screen, whose grey
// steps are smooth. Each reports the file's size beside its time, which is
// how the packings of the screens and of the export were chosen.
#include <benchmark/benchmark.h>

#include <span>

#include "bench/bench_machine.h"
#include "picture_files/png_encode.h"
#include "program/intake/intake.h"
#include "program/views/views.h"

namespace ccd::bench {
namespace {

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
std::vector<uint8_t> smooth_screen() {
  BenchProgram prog(samples::Kind::im, false);
  normdisp(prog.st, prog.sys);
  const std::span<const uint8_t> pixels = prog.machine.video.pixels();
  return {pixels.begin(), pixels.end()};
}

void encode(benchmark::State& state, const GreyLevels& picture,
            PngFilter filter) {
  PngEncoder encoder;
  const PngPacking packing{filter, static_cast<int>(state.range(0))};
  size_t bytes = 0;
  for (auto _ : state) {
    const std::span<const uint8_t> file =
        encoder.grey_png(picture, {}, packing);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void export_picture(benchmark::State& state, PngFilter filter) {
  static const GreyPicture picture = noisy_picture();
  encode(state,
         {.width = picture.width,
          .height = picture.height,
          .levels = picture.pixels},
         filter);
}

void screen(benchmark::State& state, PngFilter filter) {
  static const std::vector<uint8_t> pixels = smooth_screen();
  encode(state, {.width = 640, .height = 480, .levels = pixels}, filter);
}

#define CCD_PNG_BENCH(kind, filter)                  \
  BENCHMARK_CAPTURE(kind, filter, PngFilter::filter) \
      ->ArgName("level")                             \
      ->Arg(kHuffmanCodesOnly)                       \
      ->Arg(1)                                       \
      ->Arg(2)                                       \
      ->Arg(3)                                       \
      ->Arg(6)                                       \
      ->Arg(9)                                       \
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
