// The whole game played through its input: from the title's START the
// scripted player sees the opening through, leaves the town it may stand in,
// walks the field until a random battle comes, and fights it to a victory;
// as fast as the game lets it, and as a person plays (aiming from the view
// with a person's reaction, reading every message for a second).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

constexpr uint32_t kSeed = 20240611;

struct Before {
  int level = 0, exp_to_next = 0, coins = 0;
};

// Ends the program with code 0 once a battle is won with its rewards;
// any other end is a failure with the player's log. The rewards are
// measured from the moment the player saw the battle begin.
[[noreturn]] void PlayUntilTheFirstVictory(bool person) {
  HeadlessSeedRandom(kSeed);
  static ScriptedPlayer player;
  if (person) player.PlayLikeAPerson(kSeed);
  static Before before;
  player.AnswerUnplannedMenusWith(0);
  player.OnBattleBegins([] {
    const Combatant& hero = combatants[MEMBER_HERO];
    before = {hero.level, hero.exp_to_next, coins};
  });
  player.Choose(1)  // START
      .ReadMessages()
      .LeaveTown()
      .RoamUntilVictories(1)
      .Then([] {
        const Combatant& hero = combatants[MEMBER_HERO];
        const bool learned = hero.level > before.level || hero.exp_to_next < before.exp_to_next;
        const int gained = coins - before.coins;
        std::fprintf(stderr, "%s", player.Log().c_str());
        if (!learned || gained < 4 || gained > 9 || hero.hp <= 0 || map_id == INTERIOR_MAP) {
          std::fprintf(stderr, "wrong rewards: level %d -> %d, exp to next %d -> %d, coins %d -> %d\n",
                       before.level, hero.level, before.exp_to_next, hero.exp_to_next, before.coins, coins);
          std::exit(4);
        }
        std::fprintf(stderr, "won a battle on map %d: level %d, %d to the next, %d coins more\n", map_id,
                     hero.level, hero.exp_to_next, gained);
        std::exit(0);
      });
  player.SetTimeLimitMs(20 * 60 * 1000);
  player.Attach();
  WinMain();
  std::fprintf(stderr, "the game ended before its plans:\n%s", player.Log().c_str());
  std::exit(7);
}

class WholeGameBattleTest : public GameTest {};

TEST_F(WholeGameBattleTest, FromStartTheHeroWalksIntoARandomBattleAndWinsIt) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const bool person : {false, true}) {
    SCOPED_TRACE(person ? "as a person" : "as fast as the game lets it");
    EXPECT_EXIT(PlayUntilTheFirstVictory(person), ::testing::ExitedWithCode(0), "won a battle on map");
  }
}

}  // namespace
