// The load phase of a 352,192-byte picture file, read byte by byte from a
// real temporary file through the host's files; the verdict and the row
// counter go to the in-memory text console. A fresh program state is made
// before each load, outside the timed part.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/bench_counters.h"
#include "bench/bench_machine.h"
#include "picture_files/picture_export.h"
#include "program/intake/intake.h"

namespace ccd::bench {
namespace {

// Times one load step per round on a fresh program state and a clear
// console, both made outside the timed part.
template <typename Step>
void time_loads(benchmark::State& state, samples::Kind kind, Step step) {
  const TempPicture file(kind);
  BenchPc machine;
  std::optional<State> st;
  for (auto _ : state) {
    state.PauseTiming();
    st.emplace();
    machine.console.clrscr();
    state.ResumeTiming();
    step(*st, machine.pc, file);
  }
  report_per_item(state, file.length(), "ns_per_byte");
}

void load(benchmark::State& state, samples::Kind kind) {
  time_loads(state, kind,
             [](State& st, const Platform& pc, const TempPicture& file) {
               load_phase(st, pc, file);
               benchmark::DoNotOptimize(st.pixel_arr_1.get());
             });
}

// The same with the pixel bytes woven into the whole picture as they are
// read, as for an export.
void load_kept(benchmark::State& state, samples::Kind kind) {
  time_loads(state, kind,
             [](State& st, const Platform& pc, const TempPicture& file) {
               GreyPicture picture = blank_woven_picture();
               load_phase(st, pc, file, &picture);
               benchmark::DoNotOptimize(picture.pixels.data());
             });
}

// The host's part of an export: the woven picture and its texts encoded as
// a PNG in memory.
void export_png(benchmark::State& state) {
  const TempPicture file(samples::Kind::im);
  BenchPc machine;
  State st;
  GreyPicture picture = blank_woven_picture();
  const IntakeReport report = load_phase(st, machine.pc, file, &picture);
  const std::vector<PictureText> texts =
      describe_picture(report, file.name(), "ccdpic5 5.1");
  PngEncoder encoder;
  for (auto _ : state) {
    const PngFileBytes png = encode_export_png(picture, texts, encoder);
    benchmark::DoNotOptimize(png->data());
  }
}

BENCHMARK_CAPTURE(load, act_352192, samples::Kind::act)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, im_352192, samples::Kind::im)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_kept, im_352192, samples::Kind::im)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(export_png)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ccd::bench
