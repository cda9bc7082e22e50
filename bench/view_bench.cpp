// The four views, whole (screen clear, picture and panel), on the top page
// of the 640 x 480 layout (mode 5Fh) and on the 800 x 600 layout (mode
// 5Ch). The stored picture is not changed by a view, so every iteration
// draws the same frame. The screen clear every view starts with is timed
// on its own too, to tell it apart from the picture pixels.
#include <benchmark/benchmark.h>

#include "bench/bench_counters.h"
#include "bench/bench_machine.h"
#include "program/views/views.h"

namespace ccd::bench {
namespace {

void view(benchmark::State& state, Drawing drawing, bool wide) {
  BenchProgram prog(samples::Kind::im, wide);
  const int64_t pixels = count_pixels(prog, drawing);
  for (auto _ : state) {
    drawing(prog.st, prog.sys);
    benchmark::DoNotOptimize(prog.machine.video.pixels().data());
    benchmark::ClobberMemory();
  }
  report_pixels(state, pixels);
}

void screen_clear(benchmark::State& state, bool wide) {
  BenchProgram prog(samples::Kind::im, wide);
  for (auto _ : state) {
    prog.out.clear();
    benchmark::DoNotOptimize(prog.machine.video.pixels().data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(view, normdisp_640x480, normdisp, false);
BENCHMARK_CAPTURE(view, clock90_640x480, clock90, false);
BENCHMARK_CAPTURE(view, clock180_640x480, clock180, false);
BENCHMARK_CAPTURE(view, clock270_640x480, clock270, false);
BENCHMARK_CAPTURE(view, normdisp_800x600, normdisp, true);
BENCHMARK_CAPTURE(view, clock90_800x600, clock90, true);
BENCHMARK_CAPTURE(view, clock180_800x600, clock180, true);
BENCHMARK_CAPTURE(view, clock270_800x600, clock270, true);
BENCHMARK_CAPTURE(screen_clear, clear_640x480, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(screen_clear, clear_800x600, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ccd::bench
