// Setting up a battle: the lineup of the party's map quarter, the ring
// places drawn for the enemies, the copied templates, the cleared gauges and
// statuses, and the music and sound of the encounter.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle.h"
#include "battle/battle_rules.h"
#include "battle/battle_setup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"

namespace {

TEST(BattleSetup, RandomLineupsBelongToTheMapQuarter) {
  const struct {
    int map, x, y, first;
  } cases[] = {
      {0, 0, 0, 0},       {0, 127, 127, 0},   {0, 128, 127, 10}, {0, 127, 128, 20},
      {0, 128, 128, 30},  {2, 127, 200, 100}, {5, 255, 255, 230}, {3, 200, 10, 130},
  };
  for (const auto& c : cases) {
    for (int draw = 0; draw <= 9; draw++) {
      EXPECT_EQ(RandomLineupIndex(c.map, c.x, c.y, draw), c.first + draw) << c.map << " (" << c.x << "," << c.y << ")";
    }
  }
}

TEST(BattleSetup, EachDrawGivesARingPlace) {
  // Draws 0..13 of RandomUpTo(13): -3 and 4 once, every other place twice.
  const int places[14] = {-2, -1, 0, 1, 2, 3, 4, -3, -2, -1, 0, 1, 2, 3};
  for (int draw = 0; draw <= 13; draw++) EXPECT_EQ(RingPlaceFromDraw(draw), places[draw]) << draw;
}

class BattleContentTest : public GameTest {};

// Every member must keep moving at every level, or a battle could never end.
TEST_F(BattleContentTest, TheLevelTableStartsAt52HpAndEveryMemberKeepsASpeedOfTwo) {
  ASSERT_TRUE(LoadLevelTable("./data/status.dat"));
  EXPECT_EQ(level_stats[1].max_hp, 52);
  for (int level = 1; level <= MAX_LEVEL; level++) {
    for (int m = 0; m < PARTY_SIZE; m++) {
      Combatant c{};
      c.ApplyLevelStats(level_stats[level], m);
      EXPECT_GE(c.speed, 2) << "level " << level << ", member " << m;
      EXPECT_GE(GaugeGain(c.speed, true, 0), 1) << "weakened, level " << level << ", member " << m;
    }
  }
}

using SetUpBattleTest = BattleTest;

TEST_F(SetUpBattleTest, SixEnemiesTakeTheirTemplatesAndPlacesOfTheirOwn) {
  const std::vector<int> kinds = {3, 6, 1, 5, 2, 3};
  SetLineup({3, 6, 1, 5, 2, 3});
  combatants[9].active = 1;  // left from an earlier battle
  for (Combatant& c : combatants) {
    c.atb = 77;
    c.status[STATUS_POISON] = 1;
  }
  ambush_pending = 1;

  // The draws the set-up will make: the lineup, then a place for each
  // enemy after the first, drawn again while taken.
  HeadlessSeedRandom(4242);
  const int lineup_draw = RandomUpTo(9);
  std::vector<int> expected = {0};
  while (expected.size() < kinds.size()) {
    const int p = RingPlaceFromDraw(RandomUpTo(13));
    bool taken = false;
    for (int q : expected) taken = taken || q == p;
    if (!taken) expected.push_back(p);
  }
  HeadlessSeedRandom(4242);
  SetUpBattle(RANDOM_LINEUP);

  EXPECT_LE(lineup_draw, 9);
  for (size_t i = 0; i < kinds.size(); i++) {
    const Combatant& e = combatants[FIRST_ENEMY_SLOT + i];
    const Combatant& t = enemy_templates[kinds[i]];
    SCOPED_TRACE("slot " + std::to_string(FIRST_ENEMY_SLOT + i));
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.kind, kinds[i]);
    EXPECT_EQ(e.battle_position, expected[i]);
    EXPECT_EQ(e.level, t.level);
    EXPECT_EQ(e.hp, t.max_hp);
    EXPECT_EQ(e.max_hp, t.max_hp);
    EXPECT_EQ(e.attack, t.attack);
    EXPECT_EQ(e.defence, t.defence);
    EXPECT_EQ(e.speed, t.speed);
    EXPECT_EQ(e.charge, t.charge);
  }
  for (const Combatant& c : combatants) {
    EXPECT_EQ(c.atb, 0);
    EXPECT_EQ(c.status[STATUS_POISON], 0);
  }
  EXPECT_EQ(ambush_pending, 0);
  // The hero's stats come from the level table; his hit points stay.
  EXPECT_EQ(combatants[0].attack, level_stats[3].attack);
  EXPECT_EQ(combatants[0].hp, level_stats[3].max_hp);
}

TEST_F(SetUpBattleTest, OneEnemyStandsInTheMiddleAndTheOtherSlotsAreFree) {
  SetLineup({14});
  for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s].active = 1;
  SetUpBattle(0);  // fixed lineup 0
  EXPECT_EQ(combatants[4].active, 1);
  EXPECT_EQ(combatants[4].kind, 14);
  EXPECT_EQ(combatants[4].battle_position, 0);
  for (int s = 5; s < COMBATANT_COUNT; s++) EXPECT_EQ(combatants[s].active, 0) << s;
}

TEST_F(SetUpBattleTest, TheBattleThemeReplacesTheFieldsUnlessTheStoryKeepsTheMusic) {
  SetLineup({3});
  for (const int keep : {0, 1}) {
    SCOPED_TRACE(keep ? "keep_music" : "battle theme");
    keep_music = keep;
    HeadlessClearSoundLog();
    SetUpBattle(RANDOM_LINEUP);
    EXPECT_EQ(SoundLogged(SoundEvent::kPlay, "data800.dat"), keep == 0);
    EXPECT_EQ(SoundLogged(SoundEvent::kStop, "data801.dat"), keep == 0);
    EXPECT_EQ(SoundLogged(SoundEvent::kStop, "data802.dat"), keep == 0);
    EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd10.wav"));
  }
  // The battle view is what the set-up leaves on the screen: black around
  // the enemy in the middle.
  EXPECT_EQ(CountPixels(SCREEN_FRONT, 0, 0, 480, 150, Rgb565(0, 0, 0)), 480 * 150);
  EXPECT_LT(CountPixels(SCREEN_FRONT, 192, 160, 288, 256, Rgb565(0, 0, 0)), 96 * 96);
}

}  // namespace
