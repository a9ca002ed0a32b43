// The spells: what each member is offered, what it costs and when it is
// paid, the Corona's blow on a guard, and the heals' cap at max hp.
#include <gtest/gtest.h>

#include "battle/battle_state.h"
#include "battle/magic.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"

namespace {

// From the cases, entry 0 turns on at 3 mp; entry 1 needs 7 mp and level 19, as {6, 19} and {7,
// 18} each lose it; entry 2 turns on at level 13, as {5, 13} against {5, 12} shows; entry 3 needs
// 10 mp and level 28, as {9, 28} and {10, 27} show.
TEST(Magic, SpellsAreOfferedByMpAndLevelAndCostWhatTheyAsk) {
  const struct {
    int mp, level;
    SpellOffer want;
  } cases[] = {
      {2, 30, {{0, 0, 0, 0}}},  {3, 30, {{1, 0, 0, 0}}},  {7, 19, {{1, 1, 1, 0}}}, {6, 19, {{1, 0, 1, 0}}},
      {7, 18, {{1, 0, 1, 0}}},  {5, 13, {{1, 0, 1, 0}}},  {5, 12, {{1, 0, 0, 0}}}, {10, 28, {{1, 1, 1, 1}}},
      {9, 28, {{1, 1, 1, 0}}},  {10, 27, {{1, 1, 1, 0}}},
  };
  for (const auto& c : cases) {
    const SpellOffer got = OfferSpells(c.mp, c.level);
    for (int k = 0; k < 4; k++) EXPECT_EQ(got.on[k] != 0, c.want.on[k] != 0) << c.mp << " " << c.level << " " << k;
  }
  EXPECT_EQ(SpellCost(SPELL_CORONA_M), 3);
  EXPECT_EQ(SpellCost(SPELL_CORONA_P), 7);
  EXPECT_EQ(SpellCost(SPELL_RAKE_P), 5);
  EXPECT_EQ(SpellCost(SPELL_RAKE_N), 10);
  // The film has its own check, and 4 mp is the least that offers it; the hero's cast test below
  // hits both sides of that line.
  EXPECT_FALSE(FilmOffered(3));
  EXPECT_TRUE(FilmOffered(4));
}

// With draw 5 and mage level 20, Corona M deals 50 unguarded and 16 on a guard, a third rounded
// down; the Rake rows show each draw point adding one hp, 68 at draw 0 and 76 at draw 8, both from
// 10 hp.
TEST(Magic, CoronaTakesTheMagesLevelAndAThirdOnAGuardAndHealsStopAtMaxHp) {
  const struct {
    int spell, draw, mage_level;
    bool guard;
    int d;
  } blows[] = {
      {SPELL_CORONA_M, 0, 20, true, 15}, {SPELL_CORONA_M, 5, 20, true, 16}, {SPELL_CORONA_M, 5, 20, false, 50},
      {SPELL_CORONA_P, 0, 1, false, 66}, {SPELL_CORONA_P, 3, 30, true, 32},
  };
  for (const auto& c : blows) EXPECT_EQ(CoronaDamage(c.spell, c.draw, c.mage_level, c.guard), c.d) << c.spell;
  const struct {
    int spell, draw, hp, max_hp, healed;
  } heals[] = {
      {SPELL_RAKE_P, 0, 10, 200, 68}, {SPELL_RAKE_P, 8, 10, 200, 76},  {SPELL_RAKE_N, 8, 10, 200, 136},
      {SPELL_RAKE_N, 0, 100, 150, 150}, {SPELL_RAKE_P, 4, 90, 90, 90},  // full hp gains nothing
  };
  // HealedHp returns the new hp, not the amount healed, so 100 plus a Rake N heal stops at 150.
  for (const auto& c : heals) EXPECT_EQ(HealedHp(c.spell, c.draw, c.hp, c.max_hp), c.healed) << c.hp;
}

// Every enemy slot is cleared and one kind 3 enemy with 500 hp stands at place 0, so slot 4 is the
// only possible target and any hp it loses is easy to read.
class CastMagicTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s] = {};
    Combatant& e = combatants[4];
    e = enemy_templates[3];
    e.active = 1;
    e.kind = 3;
    e.hp = 500;
    e.battle_position = 0;
    battle = {};
    battle.random_encounter = 1;
    battle.target_slot = NO_TARGET;
    // Button 1 tapped every 100 ms: the first offered entry, and the aim as it stands.
    HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) { in.bits = (now / 100) % 2 ? INPUT_BUTTON1 : 0; });
  }
};

// At 3 mp nothing is offered to the hero and no mp is taken; at 4 mp the film takes all 4 and sets
// reflect to 1 on every party slot.
TEST_F(CastMagicTest, TheHeroAtThreeMpCastsNothingAndAtFourFilmsTheWholeParty) {
  Combatant& hero = combatants[MEMBER_HERO];
  hero.mp = 3;
  CastMagic(MEMBER_HERO);
  EXPECT_EQ(hero.mp, 3);
  for (int i = 0; i < PARTY_SIZE; i++) EXPECT_EQ(combatants[i].status[STATUS_REFLECT], 0);
  hero.mp = 4;
  combatants[MEMBER_THIEF].active = 0;  // absent members are wrapped too
  CastMagic(MEMBER_HERO);
  EXPECT_EQ(hero.mp, 0);
  for (int i = 0; i < PARTY_SIZE; i++) EXPECT_EQ(combatants[i].status[STATUS_REFLECT], 1) << i;
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd11.wav"));
}

TEST_F(CastMagicTest, ACoronaOnAGuardTakesAThirdAndAMissStillCosts) {
  Combatant& heroine = combatants[MEMBER_HEROINE];
  heroine.active = 1;
  heroine.hp = 50;
  heroine.mp = 3;
  combatants[MEMBER_MAGE].level = 20;
  combatants[4].status[STATUS_GUARD] = 1;
  CastMagic(MEMBER_HEROINE);
  EXPECT_EQ(heroine.mp, 0);
  EXPECT_GE(500 - combatants[4].hp, 15);
  EXPECT_LE(500 - combatants[4].hp, 16);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd04.wav"));

  // Nobody in the sight: the mp goes all the same.
  combatants[4].battle_position = 3;
  // With its only enemy at place 3, out of the sight at view 0, the cast finds no target, yet mp
  // still falls from 5 to 2.
  combatants[4].hp = 500;
  heroine.mp = 5;
  CastMagic(MEMBER_HEROINE);
  EXPECT_EQ(heroine.mp, 2);
  EXPECT_EQ(combatants[4].hp, 500);
  EXPECT_EQ(battle.target_slot, NO_TARGET);
}

}  // namespace
