// The battle frame on the headless kit with the built data set: the panorama
// with six enemies (one with status letters), the party panel and the
// message window with a line, shown once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "core/assets.h"
#include "core/data_files.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/headless.h"
#include "kit/kit.h"

namespace {

// Sets up one battle for the benchmark: the headless kit in the build folder, two level-3 party
// members at full health, and six enemies copied from the enemy table.
struct Battle {
  Battle() {
    // A failed chdir is only printed; the relative ./data paths below then fail and ok stays
    // false.
    if (chdir(SULVANETH_BUILD_DIR) != 0) std::perror("build folder");
    KitUseHeadless(true);
    StartKit();
    PrepareTexts();
    LoadAssets();
    ok = LoadLevelTable("./data/status.dat") && LoadEnemyTable("./data/enemy.dat");
    for (int m = 0; m < 2; m++) {
      Combatant& c = combatants[m];
      c.active = 1;
      c.level = 3;
      // Stats come from level 3's row of level_stats, so the level table must load first.
      c.ApplyLevelStats(level_stats[c.level], m);
      c.hp = c.max_hp;
      c.max_charge = CHARGE_MAX;
    }
    // kinds index enemy_templates; places are battle positions spread to both sides of 0.
    const int kinds[6] = {3, 5, 2, 10, 14, 1};
    const int places[6] = {0, 1, -1, 2, -2, 3};
    for (int i = 0; i < 6; i++) {
      Combatant& e = combatants[FIRST_ENEMY_SLOT + i];
      // The whole template is copied first, and the per-battle fields are set after it.
      e = enemy_templates[kinds[i]];
      e.active = 1;
      e.kind = kinds[i];
      e.hp = e.max_hp;
      e.battle_position = places[i];
    }
    // The second enemy is the one shown with status letters.
    combatants[FIRST_ENEMY_SLOT + 1].status[STATUS_POISON] = 1;
    combatants[FIRST_ENEMY_SLOT + 1].status[STATUS_GUARD] = 1;
    battle.view = 40.0;
  }
  ~Battle() { ShutDownKit(); }
  bool ok = false;
};

void BM_BattleFrame(benchmark::State& state) {
  Battle game;
  if (!game.ok) state.SkipWithError("the level and enemy tables did not load");
  // Converted once, outside the timed loop.
  const char* line = Sjis("アルトの攻撃");
  for (auto _ : state) {
    DrawBattleView(static_cast<int32_t>(battle.view), 0, 0, 0);
    DrawStatusPanel();
    DrawMessageFrame();
    ShowBattleLine(line, 0);
    PresentFrame();
  }
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
