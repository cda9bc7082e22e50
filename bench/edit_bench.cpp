// The drawings that change the stored picture (the contrast step and the
// spike repair) and the status panel on its own. The contrast step and the
// spike repair would settle after one pass, so the loaded picture and the
// step a run starts with are put back before every iteration, outside the
// timed part: each iteration does the work of the first drawing of a run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/bench_counters.h"
#include "bench/bench_machine.h"
#include "program/commands/commands.h"
#include "program/panel/panel.h"

namespace ccd::bench {
namespace {

constexpr size_t kBufferBytes = sizeof(pixel_arr) * kRowsAllocated;

// The stored picture and contrast step as loaded, to go back to.
class LoadedPicture {
 public:
  explicit LoadedPicture(const State& st)
      : rows_(new pixel_arr[kRowsAllocated]),
        fudge_(st.fudge),
        expose_(st.expose) {
    std::memcpy(rows_.get(), st.pixel_arr_1.get(), kBufferBytes);
  }
  void restore(State& st) const {
    std::memcpy(st.pixel_arr_1.get(), rows_.get(), kBufferBytes);
    st.fudge = fudge_;
    st.expose = expose_;
  }

 private:
  std::unique_ptr<pixel_arr[]> rows_;
  int16_t fudge_;
  uint16_t expose_;
};

void changing(benchmark::State& state, Drawing drawing, bool wide) {
  BenchProgram prog(samples::Kind::im, wide);
  const LoadedPicture loaded(prog.st);
  const int64_t pixels = count_pixels(prog, drawing);
  for (auto _ : state) {
    state.PauseTiming();
    loaded.restore(prog.st);
    state.ResumeTiming();
    drawing(prog.st, prog.sys);
    benchmark::DoNotOptimize(prog.machine.video.pixels().data());
    benchmark::ClobberMemory();
  }
  report_pixels(state, pixels);
}

void panel(benchmark::State& state, bool wide) {
  BenchProgram prog(samples::Kind::im, wide);
  for (auto _ : state) {
    displaymessage(prog.st, prog.sys);
    benchmark::DoNotOptimize(prog.machine.video.pixels().data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(changing, fudgedisp_640x480, fudgedisp, false);
BENCHMARK_CAPTURE(changing, packdisp_640x480, packdisp, false);
BENCHMARK_CAPTURE(changing, fudgedisp_800x600, fudgedisp, true);
BENCHMARK_CAPTURE(changing, packdisp_800x600, packdisp, true);
BENCHMARK_CAPTURE(panel, displaymessage_640x480, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(panel, displaymessage_800x600, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ccd::bench
