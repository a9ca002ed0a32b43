// Start-up as WinMain does it before the title menu, with the built data
// set: the kit started on SDL's dummy video and audio drivers (so that sounds
// are decoded for a real mixer, as when playing), the title picture, every
// image sheet, sound effect, single image and theme into the asset tables,
// and the data files. LoadGameData's reading is done without its 30 timed
// flips, and the flip test is left out: both only wait for the 1/60 s tick.
//
// BM_StartUpToTitle is the whole of it; the others are its phases, each on a
// freshly started kit. loaded_rss_MB is the resident memory of the bench with
// everything loaded (the game adds its window's renderer to that).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/assets.h"
#include "core/data_files.h"
#include "core/sjis.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/headless.h"
#include "kit/kit.h"

namespace {

double ResidentMb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (!std::strncmp(line, "VmRSS:", 6)) kb = std::atof(line + 6);
  std::fclose(f);
  return kb / 1024;
}

// The real back end on SDL's drivers that need no display or sound card.
bool StartDummyKit() {
  if (chdir(SULVANETH_BUILD_DIR) != 0) return false;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  KitUseHeadless(false);
  return StartKit() == 0;
}

// LoadGameData's files and fixed patches, without its timed flips.
void LoadDataFiles() { ReadWorld(); }

void StartUpToTitle() {
  PrepareTexts();
  ChooseTextFontFace(Sjis("ＭＳ ゴシック"));
  ClearDrawTarget();
  DrawImageFile(0, 100, "./data/title.bmp", 0);
  DrawTextAt(300, 320, "Loading...", PackColor(255, 255, 255), 0);
  LoadAssets();
  DrawImageFile(0, 100, "./data/title.bmp", 0);
  LoadDataFiles();
}

void BM_StartUpToTitle(benchmark::State& state) {
  double rss = 0;
  for (auto _ : state) {
    if (!StartDummyKit()) {
      state.SkipWithError("the kit did not start");
      break;
    }
    StartUpToTitle();
    state.PauseTiming();
    if (music[MUSIC_FIELD] == -1 || sounds[0] == -1) state.SkipWithError("a sound did not load");
    rss = ResidentMb();
    ShutDownKit();
    state.ResumeTiming();
  }
  state.counters["loaded_rss_MB"] = rss;
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

void BM_StartKit(benchmark::State& state) {
  for (auto _ : state) {
    if (!StartDummyKit()) {
      state.SkipWithError("the kit did not start");
      break;
    }
    state.PauseTiming();
    ShutDownKit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartKit)->Unit(benchmark::kMillisecond);

// One phase of the start-up on a kit started for it.
void Phase(benchmark::State& state, void (*load)()) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!StartDummyKit()) {
      state.SkipWithError("the kit did not start");
      break;
    }
    state.ResumeTiming();
    load();
    state.PauseTiming();
    ShutDownKit();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(Phase, ImageSheets, LoadImageSheets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Phase, SoundEffects, LoadSoundEffects)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Phase, SingleImages, LoadSingleImages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Phase, Themes, LoadThemes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Phase, DataFiles, LoadDataFiles)->Unit(benchmark::kMillisecond);

}  // namespace
