// The load phase of a 352,192-byte picture file, read byte by byte from a
// real temporary file through the host's files; the verdict and the row
// counter go to the in-memory text console. A fresh program state is made
// before each load, outside the timed part.
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/bench_counters.h"
#include "bench/bench_machine.h"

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

BENCHMARK_CAPTURE(load, act_352192, samples::Kind::act)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, im_352192, samples::Kind::im)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ccd::bench
