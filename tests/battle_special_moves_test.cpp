// The special moves: the boomerang's laps, sums and return from any angle at
// any frame rate, the knife's further stabs, the thief's hiding and the mage's staff.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    EXPECT_EQ(FlightEnds(c.x, c.extra_lap, c.view), c.ends) << c.view << " " << c.x;
    EXPECT_EQ(LapClears(c.x, c.extra_lap, c.view), c.clears) << c.view << " " << c.x;
  }
}

TEST(SpecialMoves, ExtraLapsNeedOneThenFourThenSevenAlternations) {
  int32_t armed = 0, presses = 0, laps = 0, extra_lap = 0;
  const auto count = [&](int32_t first, int32_t second) {
    CountAlternation(first, second, armed, presses, laps, extra_lap);
  };
  const int b2 = INPUT_BUTTON2, b3 = INPUT_BUTTON3;
  count(b2 | b3, b2 | b3);  // both held: nothing
  count(0, b3);             // 3 without 2 first: nothing
  EXPECT_EQ(armed + presses + laps, 0);
  const int wanted[] = {1, 4, 7};
  for (int lap = 0; lap < 3; lap++) {
    for (int k = 0; k < wanted[lap]; k++) {
      EXPECT_EQ(laps, lap);
      count(b2, 0);
      count(0, b3);
    }
    EXPECT_EQ(laps, lap + 1);
    EXPECT_EQ(extra_lap, 1);
    extra_lap = 0;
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

// Flip times: 60 frames a second, and two slow displays on which the
// boomerang moves further a frame than its windows are wide.
constexpr double kFlips[] = {1.0 / 60, 1.0 / 25, 1.0 / 12};

int HitSounds() {
  int hits = 0;
  for (const SoundEvent& e : HeadlessSoundLog()) {
    hits += e.kind == SoundEvent::kPlay && e.file.find("snd01") != std::string::npos;
  }
  return hits;
}

TEST_F(SpecialMoveTest, TheBoomerangComesBackOnTimeFromEveryAngleAtAnyFrameRate) {
  // Throws from 480..500 once flew for ever, and so did throws on displays
  // slower than about 29 frames a second; the window is closed only as a
  // last resort so that a hang fails instead of stalling the suite.
  for (double flip : kFlips) {
    for (double view : {0.0, 123.0, 250.0, 479.0, 490.0, 500.0, -300.0, -318.0}) {
      SCOPED_TRACE("flip " + std::to_string(flip) + " view " + std::to_string(view));
      // An enemy at each place whose window lies clear of the return's, so
      // that every one of them is struck, and only once.
      for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s] = {};
      int enemies = 0;
      for (int place = -3; place <= 4 && enemies < 6; place++) {
        if (std::fabs(RingGap(100.0 * place, view - 15.0)) < 29.0) continue;
        Enemy(FIRST_ENEMY_SLOT + enemies++, place, 1000);
      }
      combatants[MEMBER_HERO].charge = 20;
      battle.view = view;
      avg_frame_seconds = flip;
      bool closed = false;
      HeadlessSetInput([&closed](uint32_t, int64_t poll, HeadlessInput& in) {
        if (poll > 5000) in.closing = closed = true;
      });
      HeadlessClearSoundLog();
      const int presents = HeadlessPresentCount();
      PerformSpecialMove(MEMBER_HERO);
      ASSERT_FALSE(closed);
      // One lap of 800 px at 800 px a second, back 1..29 px short.
      const double seconds = (HeadlessPresentCount() - presents) * flip;
      EXPECT_GE(seconds, 770.0 / 800 - flip);
      EXPECT_LE(seconds, 1.0 + flip);
      const double short_by = RingGap(view, battle.view);
      EXPECT_GE(short_by, 1.0);
      EXPECT_LE(short_by, 29.0);
      EXPECT_EQ(combatants[MEMBER_HERO].charge, 0);
      EXPECT_EQ(HitSounds(), enemies);
      for (int s = FIRST_ENEMY_SLOT; s < FIRST_ENEMY_SLOT + enemies; s++) {
        EXPECT_EQ(combatants[s].mp, 1) << "slot " << s;
        EXPECT_GT(combatants[s].max_mp, 0) << "slot " << s;
        EXPECT_EQ(1000 - combatants[s].hp, combatants[s].max_mp) << "slot " << s;
      }
    }
  }
}

TEST_F(SpecialMoveTest, AnEarnedLapStrikesAgainAndEachEnemyLosesItsSum) {
  Combatant& hero = combatants[MEMBER_HERO];
  for (double flip : kFlips) {
    SCOPED_TRACE("flip " + std::to_string(flip));
    Enemy(4, 2, 1000);
    Enemy(5, -2, 1000);
    ResetGameRandom();
    int want4 = BoomerangDamage(hero, combatants[4]);
    int want5 = BoomerangDamage(hero, combatants[5]);
    want4 += BoomerangDamage(hero, combatants[4]);
    want5 += BoomerangDamage(hero, combatants[5]);
    ResetGameRandom();
    hero.charge = 25;
    battle.view = 0.0;
    avg_frame_seconds = flip;
    // Button 2 alone in the frame a quarter of a second into the flight, well
    // past the thrower, and button 3 alone in the next.
    const int presents = HeadlessPresentCount();
    const int quarter = static_cast<int>(std::ceil(0.25 / flip - 1e-9));
    HeadlessSetInput([presents, quarter](uint32_t, int64_t poll, HeadlessInput& in) {
      const int frame = HeadlessPresentCount() - presents;
      if (frame == quarter) in.bits = INPUT_BUTTON2;
      if (frame == quarter + 1) in.bits = INPUT_BUTTON3;
      if (poll > 5000) in.closing = true;
    });
    HeadlessClearSoundLog();
    PerformSpecialMove(MEMBER_HERO);
    EXPECT_EQ(hero.charge, 5);
    EXPECT_EQ(HitSounds(), 4);
    EXPECT_EQ(1000 - combatants[4].hp, want4);
    EXPECT_EQ(1000 - combatants[5].hp, want5);
    // Two laps, back 1..29 px short of where it was thrown.
    const double seconds = (HeadlessPresentCount() - presents) * flip;
    EXPECT_GE(seconds, 2.0 - 30.0 / 800 - flip);
    EXPECT_LE(seconds, 2.0 + flip);
  }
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
