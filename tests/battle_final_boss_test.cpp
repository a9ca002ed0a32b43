// The final boss: her moves of phase one, the switch to chant and big spell
// below 3500 hp, the big spell sent back by the light film or softened by a
// guard, the summoned soldier, and her fall run once by the enemy turn.
#include <gtest/gtest.h>

#include "battle/battle_state.h"
#include "battle/enemy_turn.h"
#include "battle/final_boss.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

TEST(FinalBoss, PhaseOneDrawsPickHerMoves) {
  const BossMove want[6] = {BOSS_MOVE_DOUBLE_ATTACK, BOSS_MOVE_CONSECUTIVE, BOSS_MOVE_CONSECUTIVE,
                            BOSS_MOVE_SUMMON,        BOSS_MOVE_CONSECUTIVE, BOSS_MOVE_CURSE_STAFF};
  for (int d = 0; d < 6; d++) EXPECT_EQ(BossMoveOfDraw(d), want[d]) << d;
}

class FinalBossTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Reset();
  }
  // The boss alone in slot 4 at 5000 hp; the hero and the heroine at 2000.
  static void Reset() {
    for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s] = {};
    Combatant& boss = combatants[4];
    boss = enemy_templates[FINAL_BOSS_KIND];
    boss.active = 1;
    boss.kind = FINAL_BOSS_KIND;
    boss.hp = 5000;
    boss.charge = 0;
    boss.battle_position = 0;
    for (int m : {MEMBER_HERO, MEMBER_HEROINE}) {
      combatants[m].active = 1;
      combatants[m].hp = 2000;
      combatants[m].charge = 0;
      for (int& st : combatants[m].status) st = 0;
    }
    battle = {};
    battle.random_encounter = 0;
    boss_phase_two = 0;
    boss_chanting = 0;
  }
  static Combatant& Boss() { return combatants[4]; }
};

TEST_F(FinalBossTest, BelowThreeThousandFiveHundredSheChantsThenCastsInTurn) {
  Boss().hp = 3499;
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_EQ(boss_phase_two, 1);
  EXPECT_EQ(boss_chanting, 1);
  EXPECT_EQ(combatants[MEMBER_HERO].hp, 2000);
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_EQ(boss_chanting, 0);
  EXPECT_GE(2000 - combatants[MEMBER_HERO].hp, 870);
  EXPECT_LE(2000 - combatants[MEMBER_HERO].hp, 930);
  // Healed above the line again, she keeps to phase two.
  Boss().hp = 5000;
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_EQ(boss_chanting, 1);
}

// A person knows she chants from her line in the message window alone, not
// from the game's flag, and knows she has cast once the big spell's line
// shows; the bot goes by the flag.
TEST_F(FinalBossTest, APersonKnowsSheChantsFromHerLineAlone) {
  ScriptedPlayer bot, person;
  person.PlayLikeAPerson(1);
  person.Attach();
  boss_chanting = 1;
  EXPECT_TRUE(bot.SorceressChants());
  EXPECT_FALSE(person.SorceressChants());
  boss_chanting = 0;
  Boss().hp = 3499;
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_TRUE(person.SorceressChants());
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_FALSE(person.SorceressChants());
  EXPECT_FALSE(bot.SorceressChants());
  HeadlessSetInput({});
  HeadlessWatchText({});
}

TEST_F(FinalBossTest, TheFilmSendsTheBigSpellBackAndAGuardTakesAThird) {
  boss_chanting = 1;
  combatants[MEMBER_HERO].status[STATUS_REFLECT] = 1;
  combatants[MEMBER_HEROINE].status[STATUS_GUARD] = 1;
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_EQ(combatants[MEMBER_HERO].hp, 2000);
  EXPECT_GE(5000 - Boss().hp, 870);
  EXPECT_LE(5000 - Boss().hp, 930);
  EXPECT_GE(2000 - combatants[MEMBER_HEROINE].hp, 290);
  EXPECT_LE(2000 - combatants[MEMBER_HEROINE].hp, 310);
  EXPECT_GT(combatants[MEMBER_HERO].charge, 0);  // charged though nothing struck him
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd09.wav"));

  // Sent back onto her last hit points: she falls and nobody after is struck.
  Reset();
  boss_chanting = 1;
  Boss().hp = 100;
  combatants[MEMBER_HERO].status[STATUS_REFLECT] = 1;
  PerformFinalBossSpecial(&battle.view, 4, MEMBER_HERO);
  EXPECT_EQ(Boss().hp, 0);
  EXPECT_EQ(combatants[MEMBER_HEROINE].hp, 2000);
}

TEST_F(FinalBossTest, ASummonFillsSlot5OnlyWhenNoSoldierStands) {
  const struct {
    int active, hp;
    bool filled;
  } cases[] = {{1, 40, false}, {1, 0, true}, {0, 40, true}, {0, 0, true}};  // a stale free slot is filled too
  for (const auto& c : cases) {
    Reset();
    Combatant& s = combatants[SOLDIER_SLOT];
    s.active = c.active;
    s.hp = c.hp;
    s.kind = 3;
    PerformBossMove(BOSS_MOVE_SUMMON, &battle.view, 4, MEMBER_HERO);
    if (c.filled) {
      EXPECT_EQ(s.active, 1);
      EXPECT_EQ(s.battle_position, 1);
      EXPECT_TRUE(s.kind == 44 || s.kind == 35 || s.kind == 31 || s.kind == 13) << s.kind;
      EXPECT_EQ(s.hp, enemy_templates[s.kind].max_hp);
      EXPECT_EQ(s.max_hp, s.hp);
      EXPECT_EQ(s.atb, -1);
    } else {
      EXPECT_EQ(s.kind, 3);
      EXPECT_EQ(s.hp, c.hp);
    }
  }
}

TEST_F(FinalBossTest, ConsecutiveAttackActsAgainAndTheCurseLandsAllFour) {
  Boss().status[STATUS_SILENCE] = 1;
  PerformBossMove(BOSS_MOVE_CURSE_STAFF, &battle.view, 4, MEMBER_HERO);
  const Combatant& hero = combatants[MEMBER_HERO];
  EXPECT_EQ(hero.status[STATUS_POISON], 1);
  EXPECT_GE(hero.status[STATUS_PARALYSIS], 2);
  EXPECT_GE(hero.status[STATUS_WEAKENED], 4);
  EXPECT_GE(hero.status[STATUS_BLIND], 4);
  PerformBossMove(BOSS_MOVE_CONSECUTIVE, &battle.view, 4, MEMBER_HERO);
  EXPECT_EQ(Boss().atb, ATB_THRESHOLD + 1);
}

TEST_F(FinalBossTest, HerFallRunsOnceOnTheTurnThatFellsHer) {
  // Her own spell sent back fells her: the enemy turn reports it.
  boss_chanting = 1;
  Boss().hp = 100;
  combatants[MEMBER_HERO].status[STATUS_REFLECT] = 1;
  EXPECT_EQ(RunEnemyTurn(4), EnemyTurnEnd::kBossFell);
  // A soldier's special later, while she lies at 0: no second fall.
  Combatant& s = combatants[SOLDIER_SLOT];
  s = enemy_templates[13];
  s.active = 1;
  s.kind = 13;
  s.hp = 40;
  s.charge = 0;
  s.battle_position = 1;
  boss_chanting = 1;  // every turn a special
  EXPECT_EQ(RunEnemyTurn(SOLDIER_SLOT), EnemyTurnEnd::kDone);
}

}  // namespace

namespace {

// The rows of the scripted battles' enemies keep to what their scenes need:
// the captor falls near death to the surprise attack's 3333, and the final
// boss reaches her second phase only after a long fight.
TEST_F(FinalBossTest, TheScriptedBattlesEnemyRowsFitTheirScenes) {
  EXPECT_LE(enemy_templates[19].max_hp, 3333);
  EXPECT_GT(enemy_templates[19].charge, 0);  // it paralyses
  const Combatant& boss = enemy_templates[FINAL_BOSS_KIND];
  EXPECT_GE(boss.level, 30);
  EXPECT_GE(boss.max_hp, BOSS_PHASE_TWO_HP + 1000);
  EXPECT_GE(boss.charge, 0);
}

}  // namespace
