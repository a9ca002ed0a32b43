// The enemies' specials: which of the 16 behaviours each of the 60 kinds
// uses, and what each behaviour does to its target with the chance forced
// by power 0 (never) or 101 (always), silenced or not, against a guard.
#include <gtest/gtest.h>

#include "battle/battle_state.h"
#include "battle/enemy_specials.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"

namespace {

// Checks the enemy specials against shared battle globals. The first test holds a table of which
// behaviour each kind index gets; the fixture's Reset rebuilds a fixed battle (hero and heroine at
// 500 hp, two kind-3 enemies at 50 hp in slots 4 and 5); and Act turns slot 4 into the kind under
// test and runs PerformEnemySpecial on the hero. Because every effect lands in globals and stays
// there, each case calls Reset before it acts, so that no case sees what the one before it left.
TEST(EnemySpecials, EveryKindHasItsBehaviourAndOthersNone) {
  const struct {
    EnemySpecial special;
    std::vector<int> kinds;
  } table[] = {
      {ENEMY_SPECIAL_BEAM, {0, 15, 38}},
      {ENEMY_SPECIAL_WEAKEN, {1, 25}},
      {ENEMY_SPECIAL_POISON, {2, 23, 37}},
      {ENEMY_SPECIAL_NONE, {3, 6, 7, 11, 34, 44, 55, -1, 60, 1000}},
      {ENEMY_SPECIAL_FIRE, {4, 8, 18, 35, 40, 41, 48, 58}},
      {ENEMY_SPECIAL_THROWN_TOOL, {5, 9, 21, 22, 27, 43, 47}},
      {ENEMY_SPECIAL_DOUBLE_ATTACK, {10, 14, 28, 29, 30, 31, 32, 45, 50, 56}},
      {ENEMY_SPECIAL_GUARD, {12, 13}},
      {ENEMY_SPECIAL_SEAL, {16, 42}},
      {ENEMY_SPECIAL_DANCE, {17, 26, 33}},
      {ENEMY_SPECIAL_PARALYSE, {19, 24, 39}},
      {ENEMY_SPECIAL_PARTY_SPELL, {20, 36, 57}},
      {ENEMY_SPECIAL_CRITICAL, {46}},
      {ENEMY_SPECIAL_HEAL, {49}},
      {ENEMY_SPECIAL_CROWS, {51, 52, 53, 54}},
      {ENEMY_SPECIAL_FINAL_BOSS, {59}},
  };
  // Only kinds 0 to 59 are counted, so the out-of-range rows (-1, 60 and 1000, which must give no
  // special) leave the count alone. A total of 60 then means the table lists the in-range kinds 60
  // times.
  int counted = 0;
  for (const auto& row : table) {
    for (int k : row.kinds) {
      EXPECT_EQ(SpecialOfKind(k), row.special) << k;
      // The comparison gives 1 or 0, which is added straight to the count.
      counted += k >= 0 && k < 60;
    }
  }
  EXPECT_EQ(counted, 60);
}

class EnemySpecialTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // BattleTest::SetUp runs first, and Reset then puts the combatants into this fixture's own
    // starting state.
    Reset();
  }
  // The hero and the heroine at 500 hp against two enemies of kind 3.
  static void Reset() {
    for (int s = 0; s < COMBATANT_COUNT; s++) {
      // Statuses are cleared in every slot, the party's as well, because the combatants array
      // outlives each case.
      for (int& st : combatants[s].status) st = 0;
    }
    rescue_script = 0;
    // The enemy slots are wiped before slots 4 and 5 are filled again, so no enemy from an earlier
    // case stays active.
    for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s] = {};
    for (int s : {4, 5}) {
      Combatant& e = combatants[s];
      e = enemy_templates[3];
      e.active = 1;
      e.hp = e.max_hp = 50;
      // Slots 4 and 5 take battle positions 0 and 1.
      e.battle_position = s - 4;
    }
    Combatant& heroine = combatants[MEMBER_HEROINE];
    heroine.ApplyLevelStats(level_stats[5], MEMBER_HEROINE);
    heroine.active = 1;
    heroine.hp = 500;
    Combatant& hero = combatants[MEMBER_HERO];
    hero.hp = 500;
    hero.charge = 10;
    battle = {};
    battle.random_encounter = 1;
  }
  // The actor in slot 4 of this kind and power uses its special on the hero.
  static void Act(int kind, int power, bool silenced = false) {
    Combatant& a = combatants[4];
    a.kind = kind;
    // The actor's charge field carries the power of its special.
    a.charge = power;
    a.status[STATUS_SILENCE] = silenced;
    PerformEnemySpecial(&battle.view, 4, MEMBER_HERO);
  }
};

TEST_F(EnemySpecialTest, StatusSpecialsLandByPowerAndSpellsFailWhenSilenced) {
  const struct {
    int kind, power;
    bool silenced;
    int status, lo, hi;
  } cases[] = {
      {0, 101, false, STATUS_BLIND, 5, 7},     {0, 0, false, STATUS_BLIND, 0, 0},
      {0, 101, true, STATUS_BLIND, 5, 7},      // the beam is no spell
      {1, 101, false, STATUS_WEAKENED, 6, 8},  {1, 101, true, STATUS_WEAKENED, 0, 0},
      {2, 101, false, STATUS_POISON, 1, 1},    {2, 0, false, STATUS_POISON, 0, 0},
      {19, 101, false, STATUS_PARALYSIS, 2, 4}, {19, 101, true, STATUS_PARALYSIS, 0, 0},
  };
  for (const auto& c : cases) {
    // This case's status and hp must not carry on into the next case.
    Reset();
    Act(c.kind, c.power, c.silenced);
    const int got = combatants[MEMBER_HERO].status[c.status];
    EXPECT_GE(got, c.lo) << c.kind << " " << c.power << " " << c.silenced;
    EXPECT_LE(got, c.hi) << c.kind << " " << c.power << " " << c.silenced;
    // A status special must not take any hp.
    EXPECT_EQ(combatants[MEMBER_HERO].hp, 500);
  }
  // While the rescue is armed the paralysis lasts 20 turns.
  Reset();
  // With the rescue armed, the roll is replaced by a fixed 20 turns.
  rescue_script = 1;
  Act(19, 101);
  EXPECT_EQ(combatants[MEMBER_HERO].status[STATUS_PARALYSIS], 20);
}

TEST_F(EnemySpecialTest, DamagingSpecialsTakeAThirdOnAGuardAndChargeTheStruck) {
  const struct {
    int kind, power, attack;
    bool guard, silenced;
    int lo, hi;
  } cases[] = {
      {4, 10, 0, true, false, 3, 4},       {4, 10, 0, false, false, 10, 12}, {4, 10, 0, false, true, 0, 0},
      {4, 0, 0, false, false, 0, 2},       {10, 0, 0, false, false, 0, 2},   {10, 0, 0, true, false, 0, 0},
      {46, 0, 0, false, false, 160, 190}, {46, 0, 0, true, false, 53, 63},
  };
  for (const auto& c : cases) {
    Reset();
    Combatant& hero = combatants[MEMBER_HERO];
    hero.status[STATUS_GUARD] = c.guard;
    combatants[4].attack = c.attack;
    Act(c.kind, c.power, c.silenced);
    EXPECT_GE(500 - hero.hp, c.lo) << c.kind << " " << c.guard;
    EXPECT_LE(500 - hero.hp, c.hi) << c.kind << " " << c.guard;
    // The hero's charge starts at 10, so a charge above 10 shows he was struck. A silenced caster
    // strikes nothing, and his charge stays at 10.
    EXPECT_EQ(hero.charge > 10, !c.silenced) << c.kind;
  }
}

TEST_F(EnemySpecialTest, PartySpellAndCrowsStrikeEveryStandingMember) {
  // The thief is active but has 0 hp, so the party spell must not strike him.
  combatants[MEMBER_THIEF].hp = 0;  // absent in effect: skipped
  Act(20, 10);
  for (int m : {MEMBER_HERO, MEMBER_HEROINE}) {
    EXPECT_GE(500 - combatants[m].hp, 10) << m;
    EXPECT_LE(500 - combatants[m].hp, 12) << m;
  }
  // Crows strike for the member's own level; power 101 always poisons (kind 51).
  Reset();
  // Crow damage follows the struck member's level, so level 30 here allows 30 to 32.
  combatants[MEMBER_HERO].level = 30;
  Act(51, 101);
  EXPECT_GE(500 - combatants[MEMBER_HERO].hp, 30);
  EXPECT_LE(500 - combatants[MEMBER_HERO].hp, 32);
  EXPECT_EQ(combatants[MEMBER_HERO].status[STATUS_POISON], 1);
  EXPECT_EQ(combatants[MEMBER_HEROINE].status[STATUS_POISON], 1);
  Reset();
  Act(53, 0);
  EXPECT_EQ(combatants[MEMBER_HERO].status[STATUS_BLIND], 0);
}

TEST_F(EnemySpecialTest, GuardSealDanceAndHealActOnTheirOwnTargets) {
  Act(12, 0);
  EXPECT_EQ(combatants[4].status[STATUS_GUARD], 1);
  Reset();
  Act(3, 101);  // none: nothing at all
  EXPECT_EQ(combatants[MEMBER_HERO].hp, 500);
  EXPECT_EQ(combatants[4].status[STATUS_GUARD], 0);

  Reset();
  Act(16, 101);
  for (int s : {0, 1, 4, 5}) EXPECT_EQ(combatants[s].status[STATUS_SILENCE], 1) << s;
  EXPECT_EQ(combatants[MEMBER_THIEF].status[STATUS_SILENCE], 0);  // absent

  Reset();
  Act(17, 101);
  EXPECT_EQ(combatants[MEMBER_HERO].charge, 0);
  Reset();
  Act(17, 0);
  EXPECT_EQ(combatants[MEMBER_HERO].charge, 10);

  Reset();
  // With slot 5 down, slot 4 is the only enemy the heal can reach. Its hp may then rise above its
  // max of 50.
  combatants[5].hp = 0;  // only the caster stands: it heals itself past its max
  Act(49, 0);
  EXPECT_GE(combatants[4].hp, 50 + 28);
  EXPECT_LE(combatants[4].hp, 50 + 34);
}

TEST_F(EnemySpecialTest, TheThrownToolNeverTakesCoinsBelowZero) {
  bool emptied = false;
  // The first 60 seeds each get one throw at 5 coins. Every result must be 0 or 5, and at least
  // one seed must empty the purse.
  for (uint32_t seed = 1; seed <= 60; seed++) {
    Reset();
    coins = 5;
    HeadlessSeedRandom(seed);
    Act(5, 0);
    EXPECT_TRUE(coins == 0 || coins == 5) << seed;
    emptied |= coins == 0;
  }
  EXPECT_TRUE(emptied);
}

}  // namespace
