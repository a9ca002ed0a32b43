// The round's end: the thief's surprise attack, the helpers that act by
// themselves, and the rescue, death-spell and duel scripts.
#include <gtest/gtest.h>

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/round_end.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"

namespace {

// Each test hands one helper to helper slot 0 and reads helper_uses[0] afterwards to see whether a
// use was spent.
class RoundEndTest : public BattleTest {
 protected:
  // The hero alone; enemies of kind 3 stand in the given slots at places
  // 0, 1, 2, ... (slot 4 in the sight at view 0).
  void SetUpEnemies(std::initializer_list<int> slots, int random_encounter = 1) {
    // Clearing every enemy slot first keeps an earlier case's enemies out of the slots not listed.
    for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s] = {};
    int place = 0;
    for (int s : slots) {
      Combatant& e = combatants[s];
      e = enemy_templates[3];
      e.active = 1;
      e.kind = 3;
      e.hp = 100;
      e.battle_position = place++;
    }
    battle = {};
    battle.random_encounter = random_encounter;
    battle.round = 2;  // no crows unless a test asks for them
    battle.target_slot = NO_TARGET;
  }
  void GiveHelper(int helper, int uses) {
    helper_slots[0] = helper;
    helper_uses[0] = uses;
  }
};

// The rescue fires only when armed, with paralysis 2 on both hero and mage and either hp under 30:
// 29 fires, 30 on both does not, and paralysis 1 on either blocks it.
TEST_F(RoundEndTest, ScriptConditionsNeedEveryPartOfTheirTest) {
  const struct {
    int armed, hero_par, mage_par, hero_hp, mage_hp;
    bool fires;
  } rescue[] = {
      {1, 2, 2, 29, 100, true},  {1, 2, 2, 100, 29, true}, {1, 2, 2, 30, 30, false},
      {1, 1, 2, 10, 10, false},  {1, 2, 1, 10, 10, false}, {0, 5, 5, 10, 10, false},
  };
  for (const auto& c : rescue) {
    rescue_script = c.armed;
    combatants[MEMBER_HERO].status[STATUS_PARALYSIS] = c.hero_par;
    combatants[MEMBER_MAGE].status[STATUS_PARALYSIS] = c.mage_par;
    combatants[MEMBER_HERO].hp = c.hero_hp;
    combatants[MEMBER_MAGE].hp = c.mage_hp;
    EXPECT_EQ(RescueScriptFires(), c.fires) << c.hero_par << " " << c.mage_par << " " << c.hero_hp << " " << c.mage_hp;
  }

  // Slots 5 to 8 must be in use and all at 0 hp; slot 6 at 1 hp, or the slots left inactive, keep
  // the script from firing.
  const struct {
    int armed, in_use, hp6;
    bool fires;
  } death[] = {
      {1, 1, 0, true},
      {1, 1, 1, false},
      {0, 1, 0, false},
      {1, 0, 0, false},  // slots left free by a later battle: the script waits
  };
  for (const auto& c : death) {
    heart_stop_script = c.armed;
    for (int s = 5; s <= 8; s++) {
      combatants[s].active = c.in_use;
      combatants[s].hp = 0;
    }
    combatants[6].hp = c.hp6;
    EXPECT_EQ(HeartStopScriptFires(), c.fires) << c.armed << " " << c.in_use << " " << c.hp6;
  }
}

// The thief joins from inactive, becomes the actor against slot 4, and the 3000 hp captor ends at
// 1 rather than 0; false means the battle goes on.
TEST_F(RoundEndTest, TheSurpriseAttackBringsTheThiefInButNeverFellsItsTarget) {
  SetUpEnemies({4, 5});
  Combatant& thief = combatants[MEMBER_THIEF];
  thief.ApplyLevelStats(level_stats[10], MEMBER_THIEF);
  thief.hp = 50;
  thief.active = 0;
  combatants[4].kind = RESCUE_CAPTOR_KIND;
  combatants[4].hp = 3000;
  combatants[4].defence = 0;
  ambush_pending = 1;
  EXPECT_FALSE(RunRoundEndEvents());
  EXPECT_EQ(ambush_pending, 0);
  EXPECT_EQ(thief.active, 1);
  EXPECT_EQ(battle.acting_slot, MEMBER_THIEF);
  EXPECT_EQ(battle.target_slot, 4);
  EXPECT_EQ(combatants[4].hp, 1);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd01.wav"));

  // 3.2 times a normal blow before the guard's third; 3333 on the captor.
  const struct {
    int kind, guard;
  } blows[] = {{3, 0}, {RESCUE_CAPTOR_KIND, 0}, {RESCUE_CAPTOR_KIND, 1}};
  for (const auto& c : blows) {
    combatants[4].kind = c.kind;
    combatants[4].status[STATUS_GUARD] = c.guard;
    // Resetting the random source before each call gives both computations the same draw, so the
    // boosted blow can be bounded by the plain one.
    ResetGameRandom();
    const int boosted = SurpriseDamage(4);
    ResetGameRandom();
    const int plain = NormalDamage(thief, combatants[4]);
    if (c.kind == RESCUE_CAPTOR_KIND) {
      EXPECT_GE(boosted, c.guard ? 1111 : 3333);
      EXPECT_LE(boosted, c.guard ? 1112 : 3334);
    } else {
      // For a plain blow of 20 the bounds run from int(19 * 3.2) = 60 to int(20 * 3.2) + 1 = 65.
      EXPECT_GE(boosted, static_cast<int>((plain - 1) * 3.2));
      EXPECT_LE(boosted, static_cast<int>(plain * 3.2) + 1);
    }
  }

  // Nobody in the sight: the swing misses and the ambush is spent all the same.
  SetUpEnemies({4});
  // Place 3 lies outside the sight at view 0, so the swing finds no target.
  combatants[4].battle_position = 3;
  ambush_pending = 1;
  RunRoundEndEvents();
  EXPECT_EQ(ambush_pending, 0);
  EXPECT_EQ(battle.target_slot, NO_TARGET);
  EXPECT_EQ(combatants[4].hp, 100);

  // A fallen thief makes no attack.
  thief.hp = 0;
  // With the thief at 0 hp the flag stays set rather than being spent.
  ambush_pending = 1;
  RunRoundEndEvents();
  EXPECT_EQ(ambush_pending, 1);
}

// Poison, blind and silence at 2 are cleared for one use; guard and reflect survive, and since
// they do not count as ailments the second call spends nothing.
TEST_F(RoundEndTest, TheCureClearsAilmentsButKeepsGuardAndReflect) {
  SetUpEnemies({4});
  Combatant& hero = combatants[MEMBER_HERO];
  for (int s : {STATUS_GUARD, STATUS_REFLECT, STATUS_POISON, STATUS_BLIND, STATUS_SILENCE}) hero.status[s] = 2;
  GiveHelper(HELPER_CURE, 2);
  RunRoundEndEvents();
  EXPECT_EQ(helper_uses[0], 1);
  EXPECT_EQ(hero.status[STATUS_POISON] + hero.status[STATUS_BLIND] + hero.status[STATUS_SILENCE], 0);
  EXPECT_EQ(hero.status[STATUS_GUARD], 2);
  EXPECT_EQ(hero.status[STATUS_REFLECT], 2);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd11.wav"));
  // With nothing to cure, no use is spent.
  RunRoundEndEvents();
  EXPECT_EQ(helper_uses[0], 1);
}

// Max hp 100 revives to 100 / 5 + 1 = 21; a failed roll leaves the hero at 0, and the window of 25
// to 40 revivals over 40 seeds bounds how often it works.
TEST_F(RoundEndTest, TheReviveRaisesAFifthOfMaxHpPlusOneNineTimesInEleven) {
  Combatant& hero = combatants[MEMBER_HERO];
  int revived = 0;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    SetUpEnemies({4});
    hero.max_hp = 100;
    hero.hp = 0;
    GiveHelper(HELPER_REVIVE, 5);
    HeadlessSeedRandom(seed);
    RunRoundEndEvents();
    if (helper_uses[0] == 4) {
      EXPECT_EQ(hero.hp, 21);
      revived++;
    } else {
      EXPECT_EQ(hero.hp, 0);
    }
  }
  EXPECT_GT(revived, 25);
  EXPECT_LT(revived, 40);
}

// In a story battle, with random_encounter 0, the silence goes to slot 5 or nowhere: slot 5 down
// or already silenced costs no use, and slots 4 and 6 are never touched.
TEST_F(RoundEndTest, InAStoryBattleTheSilenceAlwaysAimsAtSlot5) {
  const struct {
    int hp5, silenced5;
    int uses_left;
  } cases[] = {{100, 0, 2}, {0, 0, 3}, {100, 1, 3}};
  for (const auto& c : cases) {
    SetUpEnemies({4, 5, 6}, 0);
    combatants[5].hp = c.hp5;
    combatants[5].status[STATUS_SILENCE] = c.silenced5;
    GiveHelper(HELPER_SILENCE, 3);
    RunRoundEndEvents();
    EXPECT_EQ(helper_uses[0], c.uses_left) << c.hp5 << " " << c.silenced5;
    EXPECT_EQ(combatants[5].status[STATUS_SILENCE], 1 - (c.hp5 == 0)) << c.hp5;
    EXPECT_EQ(combatants[4].status[STATUS_SILENCE] + combatants[6].status[STATUS_SILENCE], 0);
  }
}

// Slot 4 at place 0 takes paralysis 3 and one use at rounds 1 and 4; slot 6 at place 1 is never
// reached, and rounds 2 and 3 cost nothing.
TEST_F(RoundEndTest, CrowsComeAtRounds1And4AndReachSlots4And5Only) {
  const struct {
    int round;
    bool come;
  } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};
  for (const auto& c : cases) {
    SetUpEnemies({4, 6});
    battle.round = c.round;
    GiveHelper(HELPER_CROWS, 3);
    RunRoundEndEvents();
    EXPECT_EQ(combatants[4].status[STATUS_PARALYSIS], c.come ? 3 : 0) << c.round;
    EXPECT_EQ(combatants[6].status[STATUS_PARALYSIS], 0);
    EXPECT_EQ(helper_uses[0], c.come ? 2 : 3) << c.round;
  }
}

// Four dead enemies in slots 5 to 8 of a story battle meet the script's test: it returns true,
// disarms itself, sets the hero to 0 hp and clears guard.
TEST_F(RoundEndTest, TheDeathSpellStopsTheHeroAndEndsTheBattle) {
  SetUpEnemies({4, 5, 6, 7, 8}, 0);
  for (int s = 5; s <= 8; s++) combatants[s].hp = 0;
  heart_stop_script = 1;
  combatants[MEMBER_HERO].status[STATUS_GUARD] = 1;
  EXPECT_TRUE(RunRoundEndEvents());
  EXPECT_EQ(heart_stop_script, 0);
  EXPECT_EQ(combatants[MEMBER_HERO].hp, 0);
  EXPECT_EQ(combatants[MEMBER_HERO].status[STATUS_GUARD], 0);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd10.wav"));

  // Armed but facing a lone enemy: nothing fires and it stays armed.
  SetUpEnemies({4}, 1);
  // SetUpEnemies leaves slots 5 to 8 inactive, which the death table above shows keeps the script
  // from firing.
  combatants[MEMBER_HERO].hp = 50;
  heart_stop_script = 1;
  EXPECT_FALSE(RunRoundEndEvents());
  EXPECT_EQ(heart_stop_script, 1);
  EXPECT_EQ(combatants[MEMBER_HERO].hp, 50);
}

// Rounds 1 to 3 each return false and keep the duel armed; round 4, run with no input, ends the
// battle, disarms and clears the hero's guard.
TEST_F(RoundEndTest, TheDuelTalksAtRounds1To3AndEndsAtRound4) {
  SetUpEnemies({4}, 0);
  duel_script = 1;
  // Button 1 tapped over and over answers each line.
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) { in.bits = (now / 100) % 2 ? INPUT_BUTTON1 : 0; });
  for (int round = 1; round <= 3; round++) {
    battle.round = round;
    EXPECT_FALSE(RunRoundEndEvents()) << round;
    EXPECT_EQ(duel_script, 1);
  }
  HeadlessSetInput({});
  battle.round = 4;
  combatants[MEMBER_HERO].status[STATUS_GUARD] = 1;
  EXPECT_TRUE(RunRoundEndEvents());
  EXPECT_EQ(duel_script, 0);
  EXPECT_EQ(combatants[MEMBER_HERO].status[STATUS_GUARD], 0);
}

}  // namespace
