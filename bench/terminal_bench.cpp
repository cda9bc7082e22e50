// The terminal display's drawing of one frame: the normal view of the
// 640 x 480 layout turned into the bytes a terminal is sent, as sixels
// scaled once and twice, as a kitty image, and as coloured symbols on a
// terminal of 160 x 50 cells. This is the work between a key and the
// frame it brings. Each reports its bytes a frame and how many frames a
// second a link of 1 MB/s carries.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_machine.h"
#include "host/displays/terminal/chafa_library.h"
#include "host/displays/terminal/picture_painter.h"
#include "program/views/views.h"

namespace ccd::bench {
namespace {

constexpr double kLinkBytesPerSecond = 1e6;

void paint(benchmark::State& state, TerminalForm form, TerminalSize size) {
  const Outcome<const ChafaLibrary*> chafa = load_chafa();
  if (!chafa) {
    state.SkipWithError(chafa.reason().c_str());
    return;
  }
  BenchProgram prog(samples::Kind::im, false);
  normdisp(prog.st, prog.sys);
  char* no_environment[] = {nullptr};
  Outcome<std::unique_ptr<PicturePainter>> opened =
      PicturePainter::open(**chafa, form, std::nullopt, no_environment);
  if (!opened) {
    state.SkipWithError(opened.reason().c_str());
    return;
  }
  PicturePainter& painter = **opened;
  const PictureLayout layout = lay_out_picture(
      prog.machine.video.width(), prog.machine.video.height(), size, form,
      painter.default_cell_width(), painter.default_cell_height());
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string frame = painter.paint(prog.machine.video, layout);
    bytes = frame.size();
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["frames_per_s_at_1MBps"] =
      bytes > 0 ? kLinkBytesPerSecond / static_cast<double>(bytes) : 0;
}

BENCHMARK_CAPTURE(paint, sixel_640x480_scale1, TerminalForm::sixel,
                  TerminalSize{80, 31, 640, 496})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, sixel_640x480_scale2, TerminalForm::sixel,
                  TerminalSize{160, 61, 1280, 976})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, kitty_640x480_scale1, TerminalForm::kitty,
                  TerminalSize{80, 31, 640, 496})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, iterm_640x480_scale1, TerminalForm::iterm,
                  TerminalSize{80, 31, 640, 496})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint, symbols_640x480_160x50, TerminalForm::symbols,
                  TerminalSize{160, 50, 0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ccd::bench
