// The special moves: the boomerang's laps, sums and return from any angle,
// the knife's further stabs, the thief's hiding and the mage's staff.
#include <gtest/gtest.h>

#include "battle/battle_state.h"
#include "battle/special_moves.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "battle/battle.h"
#include "core/scene.h"
#include "tests/battle_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

TEST(SpecialMoves, BoomerangWindowsAreMeasuredRoundTheRing) {
  const struct {
    double view, x;
    int extra_lap;
    bool ends, clears;
  } cases[] = {
      {0.0, 0.0, 0, false, false},     // just thrown
      {0.0, -15.0, 0, true, false},    {0.0, -29.0, 0, true, false}, {0.0, -30.0, 0, false, false},
      {0.0, -1.0, 0, true, false},     {0.0, -15.0, 1, false, false}, {0.0, 0.0, 1, false, true}, {0.0, 58.0, 1, false, true},
      {0.0, 59.0, 1, false, false},
      {490.0, -325.0, 0, true, false},  // 475 on the ring, below -320 unwrapped
      {490.0, 475.0, 0, true, false},  {-330.0, 455.0, 0, true, false},  // a view left unwrapped
  };
  for (const auto& c : cases) {
    const BoomerangFlight f{c.x, c.extra_lap, 0, 0, 0};
    EXPECT_EQ(FlightEnds(f, c.view), c.ends) << c.view << " " << c.x;
    EXPECT_EQ(LapClears(f, c.view), c.clears) << c.view << " " << c.x;
  }
}

TEST(SpecialMoves, ExtraLapsNeedOneThenFourThenSevenAlternations) {
  BoomerangFlight f{};
  const int b2 = INPUT_BUTTON2, b3 = INPUT_BUTTON3;
  CountAlternation(f, b2 | b3, b2 | b3);  // both held: nothing
  CountAlternation(f, 0, b3);             // 3 without 2 first: nothing
  EXPECT_EQ(f.armed + f.presses + f.laps, 0);
  const int wanted[] = {1, 4, 7};
  for (int lap = 0; lap < 3; lap++) {
    for (int k = 0; k < wanted[lap]; k++) {
      EXPECT_EQ(f.laps, lap);
      CountAlternation(f, b2, 0);
      CountAlternation(f, 0, b3);
    }
    EXPECT_EQ(f.laps, lap + 1);
    EXPECT_EQ(f.extra_lap, 1);
    f.extra_lap = 0;
  }
}

TEST(SpecialMoves, KnifeStabsFollowTheLevelsAndKind50) {
  const struct {
    int member_level, enemy_level, kind;
    StabRule rules[4];
  } cases[] = {
      {10, 12, 3, {{false, false}, {false, false}, {false, false}, {false, false}}},
      {10, 11, 3, {{true, false}, {false, false}, {false, false}, {false, false}}},
      {10, 10, 3, {{true, false}, {true, false}, {false, false}, {false, false}}},
      {10, 9, 3, {{true, false}, {true, false}, {true, false}, {true, false}}},
      {1, 40, KNIFE_PRONE_KIND, {{true, false}, {true, false}, {false, true}, {false, true}}},
  };
  for (const auto& c : cases) {
    for (int stab = 0; stab < 4; stab++) {
      const StabRule r = KnifeStabRule(stab, c.member_level, c.enemy_level, c.kind);
      EXPECT_EQ(r.draws, c.rules[stab].draws) << c.member_level << " " << c.enemy_level << " " << stab;
      EXPECT_EQ(r.always, c.rules[stab].always) << c.member_level << " " << c.enemy_level << " " << stab;
    }
  }
}

class SpecialMoveTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s] = {};
    battle = {};
    battle.random_encounter = 1;
    battle.target_slot = NO_TARGET;
  }
  static Combatant& Enemy(int slot, int place, int hp) {
    Combatant& e = combatants[slot];
    e = enemy_templates[3];
    e.active = 1;
    e.kind = 3;
    e.hp = hp;
    e.defence = 0;
    e.battle_position = place;
    return e;
  }
};

TEST_F(SpecialMoveTest, TheBoomerangComesBackFromEveryAngle) {
  // Throws from 480..500 once flew for ever; the window is closed only as a
  // last resort so that a hang fails instead of stalling the suite.
  for (double view : {0.0, 479.0, 490.0, 500.0, -300.0, -318.0}) {
    Enemy(4, 2, 1000);
    combatants[MEMBER_HERO].charge = 20;
    battle.view = view;
    bool closed = false;
    HeadlessSetInput([&closed](uint32_t, int64_t poll, HeadlessInput& in) {
      if (poll > 5000) in.closing = closed = true;
    });
    PerformSpecialMove(MEMBER_HERO);
    EXPECT_FALSE(closed) << view;
    const double short_by = RingGap(view, battle.view);
    EXPECT_GE(short_by, 1.0) << view;
    EXPECT_LE(short_by, 29.0) << view;
    EXPECT_EQ(combatants[MEMBER_HERO].charge, 0);
    EXPECT_EQ(1000 - combatants[4].hp, combatants[4].max_mp) << view;
    EXPECT_GT(combatants[4].max_mp, 0) << view;

  }
}

TEST_F(SpecialMoveTest, AnEarnedLapStrikesAgainAndEachEnemyLosesItsSum) {
  Combatant& hero = combatants[MEMBER_HERO];
  Enemy(4, 2, 1000);
  Enemy(5, -2, 1000);
  ResetGameRandom();
  int want4 = BoomerangDamage(hero, combatants[4]);
  int want5 = BoomerangDamage(hero, combatants[5]);
  want4 += BoomerangDamage(hero, combatants[4]);
  want5 += BoomerangDamage(hero, combatants[5]);
  ResetGameRandom();
  hero.charge = 25;
  HeadlessSetInput([](uint32_t, int64_t poll, HeadlessInput& in) {
    if (poll >= 10 && poll < 20) in.bits = INPUT_BUTTON2;
    if (poll >= 30 && poll < 40) in.bits = INPUT_BUTTON3;
  });
  PerformSpecialMove(MEMBER_HERO);
  EXPECT_EQ(hero.charge, 5);
  EXPECT_EQ(1000 - combatants[4].hp, want4);
  EXPECT_EQ(1000 - combatants[5].hp, want5);
}

TEST_F(SpecialMoveTest, ALapClearKeepsTheSumsGatheredBeforeIt) {
  Combatant& hero = combatants[MEMBER_HERO];
  Enemy(4, 2, 1000);
  hero.charge = 20;
  // Earn a lap, then close the window once the lap has cleared the flags,
  // before the enemy is struck again.
  bool struck = false;
  HeadlessSetInput([&struck](uint32_t, int64_t poll, HeadlessInput& in) {
    if (poll >= 10 && poll < 20) in.bits = INPUT_BUTTON2;
    if (poll >= 30 && poll < 40) in.bits = INPUT_BUTTON3;
    if (combatants[4].mp == 1) struck = true;
    if (struck && combatants[4].mp == 0) in.closing = true;
  });
  PerformSpecialMove(MEMBER_HERO);
  EXPECT_GT(combatants[4].max_mp, 0);
  EXPECT_EQ(1000 - combatants[4].hp, combatants[4].max_mp);
}

TEST_F(SpecialMoveTest, TheKnifePoisonsAndKind50IsAlwaysParalysedAndHalved) {
  Combatant& heroine = combatants[MEMBER_HEROINE];
  heroine.active = 1;
  heroine.hp = 50;
  heroine.level = 1;
  heroine.charge = 20;
  Combatant& e = Enemy(4, 0, 7);
  e.kind = KNIFE_PRONE_KIND;
  e.level = 40;
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) { in.bits = (now / 100) % 2 ? INPUT_BUTTON1 : 0; });
  PerformSpecialMove(MEMBER_HEROINE);
  EXPECT_EQ(heroine.charge, 0);
  EXPECT_EQ(e.status[STATUS_POISON], 1);
  EXPECT_EQ(e.status[STATUS_PARALYSIS], 2);
  EXPECT_EQ(e.hp, 4);

  // Nobody in the sight: no stab lands.
  Combatant& far = Enemy(4, 3, 7);
  heroine.charge = 20;
  PerformSpecialMove(MEMBER_HEROINE);
  EXPECT_EQ(far.status[STATUS_POISON], 0);
  EXPECT_EQ(far.hp, 7);
}

TEST_F(SpecialMoveTest, TheThiefHidesAndTheStaffTripsOnlyThoseYetToAct) {
  combatants[MEMBER_THIEF].charge = 30;
  PerformSpecialMove(MEMBER_THIEF);
  EXPECT_EQ(combatants[MEMBER_THIEF].status[STATUS_GUARD], 1);
  EXPECT_EQ(ambush_pending, 1);
  EXPECT_EQ(combatants[MEMBER_THIEF].charge, 10);

  Enemy(4, 0, 10).atb = 50;
  Enemy(5, 1, 10).atb = -1;
  Enemy(6, 2, 0).atb = 50;
  HeadlessClearSoundLog();
  PerformSpecialMove(MEMBER_MAGE);
  EXPECT_EQ(combatants[4].atb, -1);
  EXPECT_EQ(combatants[6].atb, 50);
  int trips = 0;
  for (const SoundEvent& ev : HeadlessSoundLog()) trips += ev.kind == SoundEvent::kPlay && ev.file.find("snd18") != std::string::npos;
  EXPECT_EQ(trips, 1);
}

}  // namespace

namespace {

// The scripted player throws the boomerang and alternates buttons 2 and 3
// in its flight: each enemy is struck in more than one lap.
TEST_F(SpecialMoveTest, ThePlayerEarnsLapsByAlternatingButtonsTwoAndThree) {
  SetLineup({3, 6});
  HeadlessSeedRandom(2024);
  ScriptedPlayer player;
  player.Command(2).AlternateForLaps(true);
  player.Attach();
  combatants[MEMBER_HERO].charge = 20;
  encounter_steps = 0;
  facing = DIR_RIGHT;
  step_offset = 0.0;
  scene = SCENE_STEP;
  HeadlessClearSoundLog();
  WalkOneStep(0.05);
  EXPECT_EQ(player.Victories(), 1) << player.Log();
  int hits = 0;
  for (const SoundEvent& e : HeadlessSoundLog()) {
    if (e.file.find("snd17") != std::string::npos) break;  // the first enemy down
    hits += e.kind == SoundEvent::kPlay && e.file.find("snd01") != std::string::npos;
  }
  // More hits than enemies: at least one was struck again in an earned lap.
  EXPECT_GT(hits, 2) << player.Log();
}

}  // namespace
