// Key to new frame in the real window: a key event arrives, the window
// hands it to the program, the program carries out its command (Right or
// Left: brightness up or down, the view redrawn) and the new frame is
// presented. Needs a desktop (scripts/window-bench.sh starts a virtual X
// server of 1920 x 1080); without one the benchmarks report an error.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_machine.h"
#include "host/displays/window/window_display.h"
#include "program/commands/commands.h"
#include "program/views/views.h"

namespace ccd::bench {
namespace {

void push_key(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

// The size of the area the window draws in: the first window's.
void report_window_size(benchmark::State& state) {
  for (Uint32 id = 1; id < 16; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      int w = 0;
      int h = 0;
      SDL_GetWindowSize(window, &w, &h);
      state.counters["window_w"] = w;
      state.counters["window_h"] = h;
      return;
    }
  }
}

void key_to_frame(benchmark::State& state, bool wide, bool fullscreen) {
  if (!sdl_window_reachable()) {
    const std::string why =
        std::string("no display to open a window on: ") + SDL_GetError();
    state.SkipWithError(why.c_str());
    return;
  }
  BenchProgram prog(samples::Kind::im, wide);
  normdisp(prog.st, prog.sys);
  const VideoAdapter& video = prog.machine.video;
  const std::unique_ptr<HostDisplay> window =
      open_sdl_window({.title = "ccd_bench"});
  if (!window) {
    state.SkipWithError("the window cannot be opened");
    return;
  }
  window->present(video);
  if (fullscreen) push_key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  push_key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  window->wait_key(video);  // the switch to the full screen is done
  window->present(video);
  report_window_size(state);

  bool brighter = false;
  for (auto _ : state) {
    brighter = !brighter;
    if (brighter)
      push_key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    else
      push_key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    const std::optional<PcKey> key = window->wait_key(video);
    if (!key) {
      state.SkipWithError("the window gave no key");
      return;
    }
    prog.machine.keys.bytes.assign({key->code, key->scan});
    getkeyin(prog.st, prog.sys);
    window->present(video);
  }
}

BENCHMARK_CAPTURE(key_to_frame, 800x600_window, true, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(key_to_frame, 640x480_window, false, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(key_to_frame, 640x480_fullscreen, false, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ccd::bench
