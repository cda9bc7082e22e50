// The figures every drawing benchmark reports: pixels per second through
// the framework's items, and the time per pixel as a custom counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace ccd::bench {

inline void report_per_item(benchmark::State& state, int64_t items_per_run,
                            const char* counter_name) {
  const int64_t items = state.iterations() * items_per_run;
  state.SetItemsProcessed(items);
  // A rate counter divides by the seconds taken; inverted it gives the
  // seconds per item, which the console shows with an SI prefix ("6.5ns")
  // and the JSON output as plain seconds.
  state.counters[counter_name] = benchmark::Counter(
      static_cast<double>(items),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void report_pixels(benchmark::State& state, int64_t pixels_per_run) {
  report_per_item(state, pixels_per_run, "ns_per_pixel");
  state.counters["pixels"] = static_cast<double>(pixels_per_run);
}

}  // namespace ccd::bench
