// Whole battles on the headless kit: from a step's encounter to the victory
// with its rewards and sounds, the escape, Esc and a closing window, the
// wipe-out that ends the program, and the enemy's turn with its helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/enemy_turn.h"
#include "core/scene.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

// The files of the sounds played, in order, with the music's stops as "-file".
std::vector<std::string> SoundsHeard() {
  std::vector<std::string> heard;
  for (const SoundEvent& e : HeadlessSoundLog()) {
    const std::string name = e.file.substr(e.file.rfind('/') + 1);
    if (e.kind == SoundEvent::kPlay) heard.push_back(name);
    if (e.kind == SoundEvent::kStop) heard.push_back("-" + name);
  }
  return heard;
}

// Whether these sounds were heard in this order (others may come between).
bool HeardInOrder(const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& s : SoundsHeard()) {
    if (k < wanted.size() && s == wanted[k]) k++;
  }
  return k == wanted.size();
}

using WholeBattleTest = BattleTest;

// The experience and the scarer follow the enemies' levels: these tests
// set them, so that a retuned data set leaves their figures alone.
void PinLevels(std::initializer_list<int> kinds, int level) {
  for (int k : kinds) enemy_templates[k].level = level;
}

TEST_F(WholeBattleTest, AStepBringsABattleThatThePlayerWinsForExperienceAndCoins) {
  SetLineup({3, 6});  // a slime and a giant rat
  PinLevels({3, 6}, 6);
  HeadlessSeedRandom(2024);
  ScriptedPlayer player;
  player.Attach();
  encounter_steps = 0;
  coins = 3;
  facing = DIR_RIGHT;
  step_offset = 0.0;
  scene = SCENE_STEP;
  HeadlessClearSoundLog();
  WalkOneStep(0.05);

  EXPECT_EQ(player.BattlesSeen(), 1) << player.Log();
  EXPECT_EQ(player.Victories(), 1) << player.Log();
  EXPECT_FALSE(AnyEnemyStanding());
  const Combatant& hero = combatants[MEMBER_HERO];
  EXPECT_GT(hero.hp, 0);
  // Two enemies of level 6 against level 3: 11 points each.
  EXPECT_EQ(hero.exp_to_next, 250 - 22);
  EXPECT_GE(coins, 3 + 4);
  EXPECT_LE(coins, 3 + 6);
  for (int j = 0; j < STATUS_COUNT; j++) EXPECT_EQ(hero.status[j], 0);
  EXPECT_GE(encounter_steps, 40);
  EXPECT_LE(encounter_steps, 70);
  EXPECT_EQ(pos_x, 101);
  EXPECT_TRUE(HeardInOrder({"data800.dat", "-data801.dat", "snd10.wav", "snd00.wav", "snd01.wav", "snd17.wav",
                            "snd17.wav", "-data800.dat", "data801.dat", "snd14.wav"}))
      << ::testing::PrintToString(SoundsHeard());
}

TEST_F(WholeBattleTest, RightShiftAndEHeldAtTheVictoryMultiplyTheExperienceByTwenty) {
  SetLineup({3});  // one slime of level 6, in the sight from the start
  PinLevels({3}, 6);
  HeadlessSeedRandom(7);
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) {
    in.keys[SCAN_RSHIFT] = in.keys[SCAN_E] = true;
    if (now % 300 < 40) in.bits = INPUT_BUTTON1;  // attack, and strike where the view stands
  });
  SetUpBattle(RANDOM_LINEUP);
  RunBattle(1);
  EXPECT_FALSE(AnyEnemyStanding());
  EXPECT_EQ(combatants[MEMBER_HERO].exp_to_next, 250 - 11 * 20);
}

TEST_F(WholeBattleTest, TheLastMemberWhoCanActFleesAndTheFallenStandUp) {
  SetLineup({3});
  enemy_templates[3].speed = 2;  // the slime never gets a turn first
  Combatant& heroine = combatants[MEMBER_HEROINE];
  heroine.active = 1;
  heroine.level = 1;
  heroine.hp = 0;
  in_town = 1;
  ScriptedPlayer player;
  player.Command(3);  // "逃走"
  player.Attach();
  HeadlessClearSoundLog();
  SetUpBattle(RANDOM_LINEUP);
  combatants[MEMBER_HERO].status[STATUS_POISON] = 1;
  RunBattle(1);

  EXPECT_TRUE(player.Done()) << player.Log();
  EXPECT_EQ(heroine.hp, 1);
  EXPECT_EQ(combatants[MEMBER_HERO].status[STATUS_POISON], 0);
  EXPECT_EQ(combatants[MEMBER_HERO].exp_to_next, 250);
  EXPECT_EQ(coins, 0);
  EXPECT_TRUE(AnyEnemyStanding());
  EXPECT_TRUE(HeardInOrder({"-data800.dat", "data802.dat"})) << "the town theme, the party being in a town";
  EXPECT_FALSE(SoundLogged(SoundEvent::kPlay, "snd14.wav"));
}

TEST_F(WholeBattleTest, EscOrAClosingWindowEndsTheBattleAtItsNextGaugePass) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "Esc");
    BattleTest::SetUp();
    SetLineup({3, 3});
    HeadlessSetInput([closing](uint32_t, int64_t, HeadlessInput& in) {
      in.closing = closing;
      in.keys[SCAN_ESC] = !closing;
    });
    HeadlessClearSoundLog();
    const int hp = combatants[MEMBER_HERO].hp;
    SetUpBattle(RANDOM_LINEUP);
    RunBattle(1);
    EXPECT_EQ(combatants[MEMBER_HERO].hp, hp);
    EXPECT_EQ(combatants[4].hp, combatants[4].max_hp);
    EXPECT_FALSE(SoundLogged(SoundEvent::kStop, "data800.dat")) << "the battle theme plays on";
    EXPECT_EQ(coins, 0);
    ShutDownKit();
  }
}

TEST_F(WholeBattleTest, TheScarerSendsWeakerEnemiesAwayAndTheScoutShowsTheirLeader) {
  SetLineup({3, 6});  // level 6 enemies
  PinLevels({3, 6}, 6);
  Combatant& heroine = combatants[MEMBER_HEROINE];
  heroine.active = 1;
  heroine.level = 7;
  heroine.hp = 40;
  helper_slots[1] = HELPER_SCARE;
  helper_uses[1] = 2;
  HeadlessClearSoundLog();
  SetUpBattle(RANDOM_LINEUP);
  RunBattle(1);  // no input: the scarer ends the battle before anyone acts
  EXPECT_EQ(helper_uses[1], 1);
  EXPECT_TRUE(AnyEnemyStanding());
  EXPECT_EQ(combatants[MEMBER_HERO].exp_to_next, 250);
  EXPECT_EQ(coins, 0);
  EXPECT_TRUE(HeardInOrder({"data800.dat", "-data800.dat", "data801.dat"}));

  // Not against an equal: the heroine at level 6 leaves the use alone, and the
  // scout (3 chances in 11) shows the leader before the first turn.
  heroine.level = 6;
  helper_slots[2] = HELPER_SCOUT;
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.keys[SCAN_ESC] = true; });
  bool scouted = false;
  for (uint32_t seed = 1; seed < 60 && !scouted; seed++) {
    helper_uses[2] = 3;
    HeadlessSeedRandom(seed);
    SetUpBattle(RANDOM_LINEUP);
    RunBattle(1);
    scouted = helper_uses[2] == 2;
  }
  EXPECT_TRUE(scouted);
  EXPECT_EQ(helper_uses[1], 1);
  // The leader's name and its four numbers stand on rows 1 to 3.
  EXPECT_GT(CountPixels(SCREEN_FRONT, 20, 385, 460, 460, Rgb565(255, 255, 255)), 300);
}

// A lone hero with one hit point against a quick, strong enemy.
[[noreturn]] void LoseTheOnlyMember() {
  enemy_templates[3].speed = 4000;
  enemy_templates[3].attack = 200;
  enemy_templates[3].charge = -1;  // never a special: a plain blow
  combatants[MEMBER_HERO].hp = 1;
  SetUpBattle(RANDOM_LINEUP);
  RunBattle(1);
  std::exit(7);  // the battle came back
}

TEST_F(WholeBattleTest, AWipeOutEndsTheProgramWithCode1) {
  GTEST_FLAG_SET(death_test_style, "fast");
  SetLineup({3});
  EXPECT_EXIT(LoseTheOnlyMember(), ::testing::ExitedWithCode(1), "");
}

class EnemyTurnTest : public BattleTest {
 protected:
  // Slot 4 acts (place 0, no special); slot 5 stands beside it.
  void SetUpTurn() {
    BattleTest::SetUp();
    for (int s : {4, 5}) {
      Combatant& e = combatants[s];
      e = enemy_templates[3];
      e.active = 1;
      e.kind = 3;
      e.hp = 10;
      e.defence = 0;
      e.charge = -1;
      e.battle_position = s - 4;
    }
    combatants[4].attack = 40;
    battle = {};
    battle.random_encounter = 1;
    battle.acting_slot = 4;
  }
};

TEST(EnemyTurn, TheViewSwingsToTheNearestCopyOfTheActorsPlace) {
  const struct {
    int place;
    double view;
    int goal, dist;
  } cases[] = {
      {0, 0.0, 0, 0},       {4, -250.0, -400, 150}, {-3, 480.0, 500, 20},
      {4, 0.0, 400, 400},   // a tie takes the place itself
      {-3, 100.0, -300, 400}, {2, -299.9, -600, 301},
  };
  for (const auto& c : cases) {
    const SwingAim aim = AimAtPlace(c.place, c.view);
    EXPECT_EQ(aim.goal, c.goal) << c.place << " from " << c.view;
    EXPECT_EQ(aim.dist, c.dist) << c.place << " from " << c.view;
  }
}

TEST_F(EnemyTurnTest, TheActorIsSwungIntoViewAndItsBlowFellsAMemberAtZero) {
  SetUpTurn();
  combatants[4].battle_position = 4;
  combatants[5].battle_position = 1;
  battle.view = -250.0;
  Combatant& hero = combatants[MEMBER_HERO];
  hero.hp = 3;
  hero.defence = 0;
  hero.charge = 10;
  HeadlessClearSoundLog();
  EXPECT_EQ(RunEnemyTurn(4), EnemyTurnEnd::kDone);
  EXPECT_LE(std::abs(RingOffset(4, static_cast<int>(battle.view))), 20);
  EXPECT_GE(battle.view, -300.0);
  EXPECT_LE(battle.view, 500.0);
  EXPECT_EQ(hero.hp, 0);
  EXPECT_GE(hero.charge, 11);
  EXPECT_LE(hero.charge, 12);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd06.wav"));
  // The fall line stands on row 2, straight on the visible screen.
  EXPECT_GT(CountPixels(SCREEN_FRONT, 20, 410, 200, 430, Rgb565(255, 255, 255)), 30);
}

TEST_F(EnemyTurnTest, WithNobodyLeftToStrikeTheTurnPassesInsteadOfDrawingForever) {
  SetUpTurn();
  combatants[MEMBER_HERO].hp = 0;
  combatants[MEMBER_HEROINE].active = 1;  // present but down too
  EXPECT_EQ(RunEnemyTurn(4), EnemyTurnEnd::kDone);
  EXPECT_EQ(battle.target_slot, NO_TARGET);
  EXPECT_EQ(combatants[4].hp, 10);
}

// Runs the turn under successive seeds until the helper has been used, and
// returns that seed (0 when none of them brought it).
template <typename Prepare>
uint32_t FirstSeedThatUsesTheHelper(int helper, Prepare prepare) {
  for (uint32_t seed = 1; seed < 400; seed++) {
    prepare();
    helper_slots[0] = helper;
    helper_uses[0] = 5;
    HeadlessSeedRandom(seed);
    RunEnemyTurn(4);
    if (helper_uses[0] == 4) return seed;
  }
  return 0;
}

TEST_F(EnemyTurnTest, HelpersTurnTheBlowTripTheAttackerOrHealTheStruck) {
  Combatant& hero = combatants[MEMBER_HERO];
  // The decoy: the blow turns on a standing enemy, which keeps 1 hp.
  ASSERT_NE(FirstSeedThatUsesTheHelper(HELPER_REDIRECT, [&] { SetUpTurn(); }), 0u);
  EXPECT_EQ(hero.hp, hero.max_hp);
  EXPECT_EQ((combatants[4].hp == 1) + (combatants[5].hp == 1), 1) << combatants[4].hp << " " << combatants[5].hp;
  ShutDownKit();
  // The digger: the attacker falls into a hole and strikes nobody.
  ASSERT_NE(FirstSeedThatUsesTheHelper(HELPER_TRIP, [&] { SetUpTurn(); }), 0u);
  EXPECT_EQ(hero.hp, hero.max_hp);
  ShutDownKit();
  // The healer: a member left under half its hp gets 28..34 back.
  int before = 0;
  ASSERT_NE(FirstSeedThatUsesTheHelper(HELPER_HEAL, [&] {
              SetUpTurn();
              combatants[4].attack = 0;  // 0 or 1 damage
              hero.hp = before = hero.max_hp / 2 - 5;
            }),
            0u);
  EXPECT_GE(hero.hp, before - 1 + 28);
  EXPECT_LE(hero.hp, before + 34);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd11.wav"));
}

}  // namespace
