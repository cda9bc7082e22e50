// What fresh memory costs on the machine at hand: a picture-sized buffer
// (the 352 KB of the stored rows) mapped, written once a page and given
// back. Every picture-sized buffer a run allocates pays this once, so it
// tells how much of a whole run's time its buffers take, beside the work
// done in them; on a virtual machine it is often the larger part.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace ccd::bench {
namespace {

constexpr size_t kPictureBytes = 566 * 622;

void touch_pages(volatile unsigned char* bytes, size_t size, size_t page) {
  for (size_t at = 0; at < size; at += page) bytes[at] = 1;
}

void BM_FreshPages(benchmark::State& state) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t pages = (kPictureBytes + page - 1) / page;
  for (auto _ : state) {
    void* mapped = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      return;
    }
    touch_pages(static_cast<unsigned char*>(mapped), pages * page, page);
    ::munmap(mapped, pages * page);
  }
  state.counters["pages"] = static_cast<double>(pages);
  // Seconds a page, printed with an SI prefix.
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(pages),
                         benchmark::Counter::kIsIterationInvariantRate |
                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreshPages)->Name("memory/fresh_pages_352KB");

// The same pages written again: what the work in a buffer costs once it
// is there, for comparison.
void BM_WarmPages(benchmark::State& state) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t pages = (kPictureBytes + page - 1) / page;
  void* mapped = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    state.SkipWithError("mmap failed");
    return;
  }
  for (auto _ : state)
    touch_pages(static_cast<unsigned char*>(mapped), pages * page, page);
  ::munmap(mapped, pages * page);
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_WarmPages)->Name("memory/warm_pages_352KB");

}  // namespace
}  // namespace ccd::bench
