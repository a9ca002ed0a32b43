// The whole game, played through its input by the scripted player: from the
// title through the prologue into the start forest, in and out of the
// woodcutter's hut, a talk, a save and a quit, and back through a loaded game;
// and from the title through the whole first journey to the capture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

// The places of the start forest that the test walks to (content/WORLD.md).
constexpr int kHutDoorX = 26, kHutDoorY = 50;           // map 0
constexpr int kHutInsideX = 174, kHutInsideY = 111;      // map 1, the hut's room
constexpr int kWoodcutterX = 176, kWoodcutterY = 107;   // map 1
constexpr int kHeroineTalkX = 45, kHeroineTalkY = 45;    // map 0, left of the heroine

std::vector<int> ReadSaveLines(const std::string& path) {
  std::vector<int> v;
  std::ifstream in(path);
  for (int n; in >> n;) v.push_back(n);
  return v;
}

void Fail(int code, const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(code);
}

// The first run: START, the whole prologue read line by line, the hut's door
// and its way out, a talk, and "いいえ" to "旅を続けますか？", which ends the
// program with exit code 1 after the save.
[[noreturn]] void PlayUntilTheSavedQuit() {
  ResetGameState();
  ScriptedPlayer player;
  player.Choose(1)  // START
      // The prologue's lines are read as they come. The player waits for it
      // as the hero turns: down on the school roof, then right in the forest
      // of its last scene, from where the walk starts once the field takes over.
      .Face(DIR_DOWN)
      .Face(DIR_RIGHT)
      .WalkTo(0, 33, 50)
      .WalkTo(INTERIOR_MAP, kHutInsideX, kHutInsideY)
      .Then([] {
        if (in_town != 1) Fail(5, "the hut is not an interior");
        if (combatants[0].active != 1 || combatants[1].active != 0) Fail(4, "not the hero alone");
        for (int i = 0; i < PARTY_SIZE; i++) {
          if (combatants[i].exp_to_next != 200 || combatants[i].max_charge != CHARGE_MAX) Fail(4, "no new game");
        }
        if (!SoundLogged(SoundEvent::kPlay, "data801.dat")) Fail(4, "no field theme after the prologue");
      })
      .WalkTo(INTERIOR_MAP, kWoodcutterX - 1, kWoodcutterY)
      .Face(DIR_RIGHT)
      .Press(INPUT_BUTTON1)
      .ReadMessages()
      .Then([] {
        if (cell_events[INTERIOR_MAP][kWoodcutterX][kWoodcutterY].b != DIR_LEFT) Fail(6, "he did not turn");
      })
      .WalkTo(0, kHutDoorX, kHutDoorY + 1)
      .Then([] {
        if (in_town != 0) Fail(7, "still in the hut");
        // The way on: the heroine waits where the forest path leaves the wood.
        if (cell_events[0][kHeroineTalkX + 1][kHeroineTalkY].type != CELL_STORY_PERSON) Fail(7, "no heroine");
      })
      .WalkTo(0, kHeroineTalkX, kHeroineTalkY)
      .Face(DIR_RIGHT)
      .Then([] { std::fprintf(stderr, "saving at %d %d %d, countdown %d\n", map_id, pos_x, pos_y, encounter_steps); })
      .Press(INPUT_BUTTON2)
      .Choose(0)   // セーブしますか？ はい
      .Choose(1);  // 旅を続けますか？ いいえ
  player.SetTimeLimitMs(20 * 60 * 1000);
  player.Attach();
  WinMain();
  std::fprintf(stderr, "the game ended before its plans:\n%s", player.Log().c_str());
  std::fflush(stderr);
  std::exit(8);
}

class WholeGameTest : public GameTest {};

TEST_F(WholeGameTest, NewGamePlaysThePrologueWalksTalksSavesQuitsAndLoadsBack) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(PlayUntilTheSavedQuit(), ::testing::ExitedWithCode(1), "saving at 0 45 45");

  const std::vector<int> saved = ReadSaveLines("data/save.dat");
  ASSERT_EQ(saved.size(), 327u);
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[1], kHeroineTalkX);
  EXPECT_EQ(saved[2], kHeroineTalkY);

  // The second run loads that game from the title: the heroine still waits.
  ResetGameState();
  ScriptedPlayer player;
  bool checked = false;
  player.Choose(0)  // LOAD
      .Then([&] {
        checked = true;
        EXPECT_EQ(map_id, saved[0]);
        EXPECT_EQ(pos_x, saved[1]);
        EXPECT_EQ(pos_y, saved[2]);
        EXPECT_EQ(combatants[0].hp, saved[5]);
        EXPECT_EQ(combatants[1].active, 0);
        EXPECT_EQ(cell_events[0][kHeroineTalkX + 1][kHeroineTalkY].type, CELL_STORY_PERSON);
        EXPECT_EQ(vars[0], saved[27]);  // the countdown
      })
      .HoldKey(SCAN_ESC);
  player.SetTimeLimitMs(60 * 1000);
  player.Attach();
  EXPECT_EQ(WinMain(), 0);
  EXPECT_TRUE(checked) << player.Log();
  EXPECT_TRUE(player.Done()) << player.Log();
}

// ---- the first journey -----------------------------------------------------------

// Heals the party at a healing spot (sx, sy): the last step toward it leaves
// the party facing it (healing spots can be walked onto, so a turn toward one
// could step onto it instead).
ScriptedPlayer& HealAt(ScriptedPlayer& player, int map, int sx, int sy, int face) {
  const int ax = sx - dir_dx[face], ay = sy - dir_dy[face];
  return player.WalkTo(map, ax - dir_dx[face], ay - dir_dy[face])
      .WalkTo(map, ax, ay)
      .Face(face)
      .Press(INPUT_BUTTON1)
      .ReadMessages();
}

// The training a player does between the story's places: the levels it
// would take hours of random battles to reach, given to the members present,
// with full hit points. The story's battles are still fought.
std::function<void()> Train(int level) {
  return [level] {
    for (int i = 0; i < PARTY_SIZE; i++) {
      Combatant& m = combatants[i];
      if (m.active != 1 || m.level >= level) continue;
      m.level = level;
      m.ApplyLevelStats(level_stats[level], i);
      m.hp = m.max_hp;
      m.exp_to_next = EXP_PER_LEVEL;
    }
  };
}

// Scenes run inside one frame, and those that move the party hold it on
// stages the walk cannot leave; the player waits for the field by facing a
// way the scene never turns it: the next field frame turns it so. (Never
// left: the field reads that direction last, after the player's short tap.)
ScriptedPlayer& AwaitField(ScriptedPlayer& player, int face) { return player.Face(face); }

// Talks to the story person beside a cell and reads the scene, fighting its
// battle (the player fights whenever a battle comes). The scenes of these
// talks turn the party, if at all, to face down.
ScriptedPlayer& TalkFrom(ScriptedPlayer& player, int map, int x, int y, int face) {
  player.WalkTo(map, x, y).Face(face).Press(INPUT_BUTTON1);
  return AwaitField(player, face == DIR_RIGHT ? DIR_DOWN : DIR_RIGHT);
}

// The second run: START, the prologue, and the whole first journey to the
// capture at the ruins, fighting every story battle: the heroine joins,
// the thief's ambush, the man from Earth, the rival at the mine, the old
// bridge, the thief joins, the trap field, the rival again, the thief's home,
// the gate, the border, the border soldier, the egg, the merchant, the voice
// in the ruins and the capture. Ends with code 0 once the heroine stands
// alone in the prison camp.
[[noreturn]] void PlayTheFirstJourney() {
  ResetGameState();
  HeadlessSeedRandom(20240611);
  static ScriptedPlayer player;
  static bool captured = false;
  // A wipe-out ends the program inside a battle: the log tells where.
  std::atexit([] {
    if (captured) return;
    std::fprintf(stderr, "%s\nscene %d, facing %d; party:", player.Log().c_str(), scene, facing);
    for (int i = 0; i < PARTY_SIZE; i++) {
      const Combatant& m = combatants[i];
      std::fprintf(stderr, " [%d lv%d %d/%d]", m.active, m.level, m.hp, m.max_hp);
    }
    std::fprintf(stderr, "\n");
  });
  player.AnswerUnplannedMenusWith(0);
  player.Choose(1)  // START
      .Face(DIR_DOWN)
      .Face(DIR_RIGHT)
      .WalkTo(0, 33, 50)
      // F6 held keeps the random battles away: the story's own are fought.
      .HoldKey(SCAN_F6);
  // The heroine at the forest's edge, after a fight.
  TalkFrom(player, 0, kHeroineTalkX, kHeroineTalkY, DIR_RIGHT)
      .Then([] {
        if (combatants[MEMBER_HEROINE].active != 1 || event_slots[1].done != 1) Fail(10, "the heroine did not join");
      })
      .Then(Train(4))
      // The north pass: the thief's ambush leaves the party below the pass.
      .WalkTo(0, 120, 34);
  AwaitField(player, DIR_RIGHT).Then([] {
    if (pos_x != 120 || pos_y != 35 || event_slots[STEP_SLOT_BASE + 0].done != 1) Fail(11, "no ambush");
  });
  // Healed at Lindale's spring, then the man from Earth and the rival at the mine.
  HealAt(player, 0, 86, 38, DIR_UP).Then(Train(6));
  TalkFrom(player, 0, 175, 26, DIR_RIGHT).Then([] {
    if (met_earth_man != 1) Fail(12, "the man from Earth said nothing");
  });
  TalkFrom(player, 0, 205, 28, DIR_DOWN).Then([] {
    if (mine_rival_beaten != 1) Fail(13, "the rival still holds the mine");
  });
  // Through the mine and the valley gate to the old bridge.
  player.WalkTo(0, 150, 90).WalkTo(0, 131, 90);
  AwaitField(player, DIR_DOWN).Then([] {
    if (map_id != 0 || pos_x != 40 || pos_y < 130) Fail(14, "not set down in the south");
  });
  // Healed at Brookmere's stone, then the east road: the thief joins.
  HealAt(player, 0, 48, 170, DIR_UP).Then(Train(7)).WalkTo(0, 82, 140);
  AwaitField(player, DIR_RIGHT).Then([] {
    if (combatants[MEMBER_THIEF].active != 1 || combatants[MEMBER_THIEF].level != 4) Fail(15, "no thief");
  });
  player.WalkTo(0, 100, 140);
  AwaitField(player, DIR_DOWN);
  player.Then(Train(8));
  TalkFrom(player, 0, 114, 140, DIR_RIGHT).Then([] {
    if (event_slots[9].done != 1) Fail(16, "the rival still stands on the east road");
  });
  // The thief's home pushes the party down; then the gate lets it pass.
  player.WalkTo(0, 131, 129);
  AwaitField(player, DIR_RIGHT).Then([] {
    if (thief_arc != 1) Fail(17, "the home was not seen");
  });
  player.WalkTo(0, 144, 140);
  AwaitField(player, DIR_UP).Then([] {
    if (thief_arc != 2) Fail(18, "the thief told nothing");
  });
  HealAt(player, 0, 48, 170, DIR_UP).Then(Train(10)).WalkTo(0, 172, 140);
  AwaitField(player, DIR_DOWN).Then([] {
    if (map_id != 2 || in_town != 0) Fail(19, "not across the border");
  });
  // Map 2: the border soldier, the egg and its merchant.
  TalkFrom(player, 2, 89, 25, DIR_DOWN).Then([] {
    if (event_slots[11].done != 1) Fail(20, "the border soldier still stands");
  });
  HealAt(player, 2, 95, 62, DIR_DOWN).Then(Train(12));
  TalkFrom(player, 2, 140, 51, DIR_UP).Then([] {
    if (event_slots[12].done != 1) Fail(21, "the egg is still there");
  });
  TalkFrom(player, 2, 96, 57, DIR_RIGHT).Then([] {
    if (event_slots[10].done != 1) Fail(22, "the merchant is still waiting");
  });
  HealAt(player, 2, 95, 62, DIR_DOWN);
  // The ruins: the voice, then the capture.
  // The capture turns the party right on the plaza, up on the school roof
  // and down before the wizard's spirit, and never right again.
  player.WalkTo(2, 180, 76).WalkTo(2, 180, 84).Face(DIR_RIGHT).Face(DIR_UP).Face(DIR_DOWN);
  AwaitField(player, DIR_RIGHT).Then([] {
    const bool alone = combatants[MEMBER_HERO].active == 0 && combatants[MEMBER_HEROINE].active == 1 &&
                       combatants[MEMBER_THIEF].active == 0;
    // Set down at (14,104); the turn right that ended the wait may have
    // stepped her one cell on.
    const bool in_camp = map_id == 2 && (pos_x == 14 || pos_x == 15) && pos_y == 104;
    if (!in_camp || !alone || coins != 0 || in_town != 1) {
      std::fprintf(stderr, "map %d (%d,%d), coins %d, in_town %d\n", map_id, pos_x, pos_y, coins, in_town);
      Fail(23, "the capture did not leave the heroine alone in the prison camp");
    }
    for (int j = 0; j < 3; j++) {
      if (helper_slots[j] != 0) Fail(23, "helpers left");
    }
    std::fprintf(stderr, "captured after %d battles, %d won\n", player.BattlesSeen(), player.Victories());
    if (player.BattlesSeen() < 6) Fail(24, "a story battle was not fought");
    captured = true;
    std::exit(0);
  });
  player.SetTimeLimitMs(3 * 60 * 60 * 1000);
  player.Attach();
  WinMain();
  std::fprintf(stderr, "the game ended before its plans:\n%s", player.Log().c_str());
  std::exit(9);
}

TEST_F(WholeGameTest, TheFirstJourneyFromStartToTheCapture) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(PlayTheFirstJourney(), ::testing::ExitedWithCode(0), "captured after");
}

}  // namespace
