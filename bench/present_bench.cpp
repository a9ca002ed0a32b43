// The kit's real present path with a real window (under Xvfb, say): the
// front scaled to the window and presented, by the renderer or (drawing on
// the CPU) into the window's own pixels; the label says which. What an idle
// frame cost before unchanged pictures stopped being shown again, and what
// every changed one costs still. Skipped where there is no display. Run it
// with SDL_RENDER_DRIVER=opengl and =software to see both ways.
//
// Like the game, the kit runs once per display: do not run this on the
// display where the game is playing.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>

#include "kit/kit_internal.h"

namespace {

// CPU time of the whole process, every thread (the renderer's too), in s.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_WindowPresent(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // time the work, not the wait for the blank
  KitUseHeadless(false);
  if (StartKit() != 0) {
    KitUseHeadless(true);
    state.SkipWithError("the window did not open");
    return;
  }
  state.SetLabel(kit::PresentWay());
  uint16_t* front = kit::g_draw.screens[1];
  for (int i = 0; i < kit::kScreenPixels; ++i) front[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  uint16_t n = 0;
  for (int i = 0; i < 10; ++i) kit::ShowFrontNow();  // the renderer's first frames set it up
  const double cpu_before = ProcessCpuSeconds();
  for (auto _ : state) {
    front[n % kit::kScreenPixels] = n;  // a new picture every time
    ++n;
    kit::ShowFrontNow();
  }
  // The process's CPU time a present, every thread counted, and what 60 of
  // them a second take of one core.
  const double cpu_us = (ProcessCpuSeconds() - cpu_before) * 1e6 / static_cast<double>(state.iterations());
  state.counters["process_cpu_us"] = cpu_us;
  state.counters["core_at_60Hz_%"] = cpu_us * 60 / 1e4;
  ShutDownKit();
  KitUseHeadless(true);
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
