// The memory limit a view is measured against: the stored picture rows
// copied, 611 bytes at a time, into a frame of the screen's pixel count,
// with no conversion, cursor or bounds on the way. Rows are taken again
// from the top once the 600 of the buffer are used up.
//
// Beside it, the per-pixel work of a view (brightness factor, tone counts,
// the limit at 63) done a whole row at a time with the cursor and counters
// in local variables: what a writer that takes a row could reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/bench_counters.h"
#include "bench/bench_machine.h"
#include "program/intake/picture_geometry.h"
#include "program/views/views.h"

namespace ccd::bench {
namespace {

constexpr size_t kRowBytes = kRowPixels;

void stream_frame(const State& st, std::vector<uint8_t>& frame) {
  size_t done = 0;
  for (int r = 0; done < frame.size(); r = (r + 1) % kRowsAllocated) {
    const size_t n = std::min(kRowBytes, frame.size() - done);
    std::memcpy(frame.data() + done, st.pixel_arr_1[r].pixels, n);
    done += n;
  }
}

struct Tones {
  uint32_t white = 0;
  uint32_t black = 0;
};

void convert_row(const uint8_t* from, uint8_t* to, uint16_t factor,
                 Tones& tones) {
  uint32_t white = 0;
  uint32_t black = 0;
  for (size_t i = 0; i < kRowBytes; ++i) {
    const uint8_t ch = scaled_colour(from[i], factor);
    white += ch >= 48;
    black += ch <= 16;
    to[i] = ch >= 63 ? 63 : ch;
  }
  tones.white += white;
  tones.black += black;
}

// One picture row per screen line, from column 0.
int64_t convert_frame(const State& st, std::vector<uint8_t>& frame, int width,
                      Tones& tones) {
  const size_t lines = frame.size() / static_cast<size_t>(width);
  for (size_t y = 0; y < lines; ++y)
    convert_row(st.pixel_arr_1[y % kRowsAllocated].pixels,
                frame.data() + y * static_cast<size_t>(width), st.factor,
                tones);
  return static_cast<int64_t>(lines * kRowBytes);
}

void stream(benchmark::State& state, int width, int height) {
  BenchProgram prog(samples::Kind::im, width == 800);
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height);
  for (auto _ : state) {
    stream_frame(prog.st, frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  report_pixels(state, static_cast<int64_t>(frame.size()));
}

void convert(benchmark::State& state, int width, int height) {
  BenchProgram prog(samples::Kind::im, width == 800);
  // Room for a whole row on the last columns of every line.
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height + kRowBytes);
  Tones tones;
  int64_t pixels = 0;
  for (auto _ : state) {
    pixels = convert_frame(prog.st, frame, width, tones);
    benchmark::DoNotOptimize(frame.data());
    benchmark::DoNotOptimize(tones);
    benchmark::ClobberMemory();
  }
  report_pixels(state, pixels);
}

BENCHMARK_CAPTURE(stream, baseline_640x480, 640, 480);
BENCHMARK_CAPTURE(stream, baseline_800x600, 800, 600);
BENCHMARK_CAPTURE(convert, rows_640x480, 640, 480);
BENCHMARK_CAPTURE(convert, rows_800x600, 800, 600);

}  // namespace
}  // namespace ccd::bench
