// The load phase of a 352,192-byte picture file, read byte by byte from a
// real temporary file through the host's files; the verdict and the row
// counter go to the in-memory text console. A fresh program state is made
// before each load, outside the timed part.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/bench_counters.h"
#include "bench/bench_machine.h"
#include "intake/intake.h"
#include "platform/host/picture_export.h"

namespace ccd::bench {
namespace {

void load(benchmark::State& state, samples::Kind kind) {
  const TempPicture file(kind);
  BenchPc machine;
  std::optional<State> st;
  for (auto _ : state) {
    state.PauseTiming();
    st.emplace();
    machine.console.clrscr();
    state.ResumeTiming();
    load_phase(*st, machine.pc, file);
    benchmark::DoNotOptimize(st->pixel_arr_1.get());
  }
  report_per_item(state, file.length(), "ns_per_byte");
}

// The same with the pixel bytes kept and woven into the whole picture, as
// for an export.
void load_kept(benchmark::State& state, samples::Kind kind) {
  const TempPicture file(kind);
  BenchPc machine;
  std::optional<State> st;
  for (auto _ : state) {
    state.PauseTiming();
    st.emplace();
    machine.console.clrscr();
    state.ResumeTiming();
    std::vector<uint8_t> pixel_bytes;
    load_phase(*st, machine.pc, file, &pixel_bytes);
    const GreyPicture picture = weave_fields(pixel_bytes);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  report_per_item(state, file.length(), "ns_per_byte");
}

// The host's part of an export: the woven picture and its texts encoded as
// a PNG in memory.
void export_png(benchmark::State& state) {
  const TempPicture file(samples::Kind::im);
  BenchPc machine;
  State st;
  std::vector<uint8_t> pixel_bytes;
  load_phase(st, machine.pc, file, &pixel_bytes);
  const GreyPicture picture = weave_fields(pixel_bytes);
  const std::vector<PictureText> texts =
      describe_picture(st, file.name(), "ccdpic5 5.1");
  for (auto _ : state) {
    const std::vector<uint8_t> png = encode_export_png(picture, texts);
    benchmark::DoNotOptimize(png.data());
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
