// A battle on the headless kit: the field test's world and assets, the
// built level and enemy tables, a measured flip time, and a lineup of the
// map quarter the hero stands in (map 0, (100, 100): lineups 0..9).
#pragma once

#include <initializer_list>

#include "core/data_files.h"
#include "core/state.h"
#include "tests/support/field_fixture.h"

class BattleTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    ASSERT_TRUE(LoadLevelTable("./data/status.dat"));
    ASSERT_TRUE(LoadEnemyTable("./data/enemy.dat"));
    avg_frame_seconds = 1.0 / 60;
    Combatant& hero = combatants[MEMBER_HERO];
    hero.ApplyLevelStats(level_stats[hero.level], MEMBER_HERO);
    hero.hp = hero.max_hp;
    hero.exp_to_next = 250;
  }
  // Every random lineup of the hero's quarter, and fixed lineup 0, holds these kinds.
  static void SetLineup(std::initializer_list<int> kinds) {
    EnemyLineup lineup{};
    for (int k : kinds) lineup.enemy[lineup.count++] = k;
    for (int g = 0; g < 10; g++) enemy_lineups[g] = lineup;
    enemy_lineups[FIXED_LINEUP_BASE] = lineup;
  }
};
