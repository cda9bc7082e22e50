// ccd_bench: the loader, the views, the edit drawings and the panel of
// ccdpic5, beside a plain memory stream of the same pixel count.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
