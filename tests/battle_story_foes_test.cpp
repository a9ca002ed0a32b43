// The two scripted story battles played through as a player plays them, the
// hero pressing button 1 at every menu, aim and line, with the real enemy and
// level tables: the villa duel must last its four rounds with both fighters
// standing, and the sorceress must outlast the hero alone while her four
// guards fall to him, so that her death spell is what ends the battle.
//
// A wipe-out ends the program, so every battle is played in a child process
// that writes what it saw on its way out; the parent reads that line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "battle/battle.h"
#include "battle/battle_state.h"
#include "core/data_files.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"

namespace {

constexpr int32_t kDuelLineup = 12;       // the elder prince alone
constexpr int32_t kSorceressLineup = 17;  // the sorceress and her four guards
constexpr int32_t kPrinceKind = 57;
constexpr int32_t kSorceressKind = 58;
constexpr int32_t kSorceressSlot = FIRST_ENEMY_SLOT;

// The hero alone, at full strength for his level.
void HeroAloneAt(int32_t level) {
  for (int32_t m = 1; m < PARTY_SIZE; m++) combatants[m].active = 0;
  Combatant& hero = combatants[MEMBER_HERO];
  hero.active = 1;
  hero.level = level;
  hero.ApplyLevelStats(level_stats[level], MEMBER_HERO);
  hero.hp = hero.max_hp;
  hero.charge = 0;
}

// The hero's hp as last seen while the death spell was armed (the spell
// itself takes it to 0), for the child's report.
int32_t hero_hp_while_armed = -1;

// Button 1 pressed and released by turns, so every menu takes its first
// entry (the attack), every aim strikes where the view stands (on the enemy
// that acted last) and every line is read; Esc is held once `esc_round`
// rounds are over (0: never), and the window closes after an hour of game
// time should the battle hang.
void PressButtonOnly(int32_t esc_round) {
  HeadlessSetInput([esc_round](uint32_t now, int64_t, HeadlessInput& in) {
    if (heart_stop_script == 1) hero_hp_while_armed = combatants[MEMBER_HERO].hp;
    if (now >= 60u * 60 * 1000) {
      in.closing = true;
      return;
    }
    in.bits = (now / 120) % 2 == 1 ? INPUT_BUTTON1 : 0;
    in.keys[SCAN_ESC] = esc_round > 0 && battle.round >= esc_round;
  });
}

class StoryFoesTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    WriteFixedLineups();
    keep_music = 1;  // as the story leaves it for these battles
    GTEST_FLAG_SET(death_test_style, "fast");
  }
};

// What a battle has left so far, written by the child on its way out.
std::string HpOf(const char* who, int32_t slot) {
  const Combatant& c = combatants[slot];
  return std::string(who) + " " + std::to_string(c.hp) + "/" + std::to_string(c.max_hp);
}

std::string StandingNow() {
  std::string line = "after round " + std::to_string(battle.round) + ": " + HpOf("hero", MEMBER_HERO);
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    if (IsInUse(combatants[s])) line += ", " + HpOf(("kind " + std::to_string(combatants[s].kind)).c_str(), s);
  }
  if (hero_hp_while_armed >= 0) line += " (hero " + std::to_string(hero_hp_while_armed) + " before the spell)";
  return line;
}

// A wipe-out ends the program with code 1; the child says where it stood.
void ReportWipeOut() { std::fprintf(stderr, "wiped out %s\n", StandingNow().c_str()); }

// Plays a battle in a child process (a wipe-out ends the program): the
// child runs `play`, then writes what the battle left and the verdict of
// `judge` and exits 0.
template <typename Play, typename Judge>
[[noreturn]] void PlayInChild(Play play, Judge judge) {
  std::atexit(ReportWipeOut);
  play();
  std::fprintf(stderr, "%s => %s\n", StandingNow().c_str(), judge());
  std::fflush(stderr);
  std::_Exit(0);
}

struct Case {
  int32_t level;
  uint32_t seed;
};

// The hero alone at the case's level and draws, pressing button 1 only (Esc
// once `esc_round` rounds are over), fights the lineup after `arm` has set
// the battle up as its scene does.
template <typename Arm>
void HeroAloneFights(const Case& c, int32_t esc_round, int32_t lineup, Arm arm) {
  HeroAloneAt(c.level);
  HeadlessSeedRandom(c.seed);
  PressButtonOnly(esc_round);
  arm();
  SetUpBattle(lineup);
  RunBattle(0);
}

void PrintTo(const Case& c, std::ostream* os) { *os << "level " << c.level << ", seed " << c.seed; }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return "level" + std::to_string(info.param.level) + "_seed" + std::to_string(info.param.seed);
}

// ---- the villa duel ------------------------------------------------------------

class StoryFoesDuelTest : public StoryFoesTest, public ::testing::WithParamInterface<Case> {};

// The duel's script ends the battle at the end of its fourth round; until
// then the prince must neither fall to the hero's blows nor fell the hero.
TEST_P(StoryFoesDuelTest, BothFightersStandWhenTheScriptEndsItAfterFourRounds) {
  const Case c = GetParam();
  EXPECT_EXIT(PlayInChild(
                  [&] { HeroAloneFights(c, 0, kDuelLineup, [] { duel_script = 1; }); },
                  [] {
                    const Combatant& prince = combatants[FIRST_ENEMY_SLOT];
                    return prince.kind != kPrinceKind   ? "not the prince"
                           : duel_script != 0           ? "the script did not end it"
                           : battle.round != 4          ? "not four rounds"
                           : prince.hp <= 0             ? "the prince fell"
                                                        : "both stand";
                  }),
              ::testing::ExitedWithCode(0), "=> both stand");
}

constexpr Case kDuels[] = {{16, 1}, {16, 2}, {16, 3}, {16, 4}, {16, 5},
                           {17, 1}, {17, 2}, {17, 3}, {17, 4}, {17, 5}};

INSTANTIATE_TEST_SUITE_P(StoryFoes, StoryFoesDuelTest, ::testing::ValuesIn(kDuels), CaseName);

// ---- the sorceress ---------------------------------------------------------------

int32_t GuardsStanding() {
  int32_t n = 0;
  for (int32_t s = kSorceressSlot + 1; s < COMBATANT_COUNT; s++) n += IsStanding(combatants[s]);
  return n;
}

class StoryFoesThroneRoomTest : public StoryFoesTest, public ::testing::WithParamInterface<Case> {};

// The battle as the final assault fights it: the hero alone, her death spell
// armed. Her four guards must fall to him before anyone fells him, and she
// must still stand when they have: the spell then stops his heart and ends
// the battle.
TEST_P(StoryFoesThroneRoomTest, HerGuardsFallToTheHeroAloneAndHerDeathSpellEndsIt) {
  const Case c = GetParam();
  EXPECT_EXIT(PlayInChild(
                  [&] { HeroAloneFights(c, 0, kSorceressLineup, [] { heart_stop_script = 1; }); },
                  [] {
                    const Combatant& she = combatants[kSorceressSlot];
                    return she.kind != kSorceressKind                               ? "not the sorceress"
                           : GuardsStanding() != 0                                  ? "guards stand"
                           : heart_stop_script != 0 || combatants[MEMBER_HERO].hp != 0 ? "no death spell"
                           : she.hp <= 0                                            ? "she fell"
                                                                                    : "she stands alone";
                  }),
              ::testing::ExitedWithCode(0), "=> she stands alone");
}

constexpr Case kThroneRoom[] = {{20, 1}, {20, 2}, {20, 3}, {21, 1}, {21, 2},
                                {21, 3}, {21, 4}, {22, 1}, {22, 2}};

INSTANTIATE_TEST_SUITE_P(StoryFoes, StoryFoesThroneRoomTest, ::testing::ValuesIn(kThroneRoom), CaseName);

class StoryFoesSorceressAloneTest : public StoryFoesTest, public ::testing::WithParamInterface<Case> {};

// Her guards absent and no spell armed, the hero strikes her alone round
// after round, twice as long as the whole battle takes him, and takes less
// than a tenth of her hit points: he cannot fell her before her guards fall.
constexpr int32_t kRoundsAlone = 20;

TEST_P(StoryFoesSorceressAloneTest, TheHeroHardlyScratchesHer) {
  const Case c = GetParam();
  EXPECT_EXIT(PlayInChild(
                  [&] {
                    HeroAloneFights(c, kRoundsAlone, kSorceressLineup,
                                    [] { enemy_lineups[FIXED_LINEUP_BASE + kSorceressLineup].count = 1; });
                  },
                  [] {
                    const Combatant& she = combatants[kSorceressSlot];
                    return she.kind != kSorceressKind          ? "not the sorceress"
                           : battle.round < kRoundsAlone        ? "over early"
                           : she.hp * 10 < she.max_hp * 9       ? "she is hurt"
                                                                : "she shrugs it off";
                  }),
              ::testing::ExitedWithCode(0), "=> she shrugs it off");
}

constexpr Case kAlone[] = {{21, 1}, {21, 2}, {22, 1}, {23, 1}};

INSTANTIATE_TEST_SUITE_P(StoryFoes, StoryFoesSorceressAloneTest, ::testing::ValuesIn(kAlone), CaseName);

}  // namespace
