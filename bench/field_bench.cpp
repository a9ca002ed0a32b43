// The game's own hot paths on the headless kit, with the built data set:
// one whole field frame, one message-window redraw, and reading the world.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "core/assets.h"
#include "core/data_files.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/headless.h"
#include "kit/kit.h"

namespace {

// The kit started headless in the build folder, with every asset and the world.
struct Game {
  Game() {
    if (chdir(SULVANETH_BUILD_DIR) != 0) std::perror("build folder");
    KitUseHeadless(true);
    StartKit();
    PrepareTexts();
    LoadAssets();
    ok = ReadDataFiles();
    combatants[0].active = combatants[1].active = 1;
    map_id = 0;
    pos_x = 85;
    pos_y = 34;
  }
  ~Game() { ShutDownKit(); }
  bool ok = false;
};

void BM_GameFieldFrame(benchmark::State& state) {
  Game game;
  if (!game.ok) state.SkipWithError("the world's data did not load");
  for (auto _ : state) {
    DrawField();
    DrawStatusPanel();
    PresentFrame();
  }
}
BENCHMARK(BM_GameFieldFrame)->Unit(benchmark::kMicrosecond);

void BM_MessageRedraw(benchmark::State& state) {
  Game game;
  const char* text = Sjis("旅の者よ、この先の森には気をつけなされ。夜になると魔物が出るでな。");
  for (auto _ : state) {
    DrawField();
    DrawImageAt(10, 350, img_message_frame, 0);
    ShowMessage(text, MSG_INSTANT, 0, PackColor(255, 255, 255));
    CopyBackToFront();
  }
}
BENCHMARK(BM_MessageRedraw)->Unit(benchmark::kMicrosecond);

void BM_LoadWorld(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    if (!ReadDataFiles()) state.SkipWithError("the world's data did not load");
  }
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

}  // namespace
