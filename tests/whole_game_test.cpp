// The whole game, played through its input by the scripted player: from the
// title through the prologue into the start forest, in and out of the
// woodcutter's hut, a talk, a save and a quit, and back through a loaded game;
// and from the title to "THE END" in four legs, each saved and quit at its
// end and loaded from the title by the next.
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
#include "tests/support/story_route.h"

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

// ---- the whole story -------------------------------------------------------------

// The training a player does between the story's places: the levels it
// would take hours of random battles to reach, given to the members present,
// with full hit points, a level or so above what each story battle is cut
// for (content/WORLD.md, Balance), so that the plain tactics of the scripted
// player win it whatever the draws. The story's battles are still fought.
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

// What the test does before a waypoint of the story's route: heals at a
// spot or an inn, and trains.
struct BeforeWaypoint {
  const char* tag;
  std::function<void(ScriptedPlayer&)> add;
};

std::function<void(ScriptedPlayer&)> HealThenTrain(int map, int sx, int sy, int face, int level) {
  return [=](ScriptedPlayer& p) {
    HealAt(p, map, sx, sy, face);
    if (level > 0) p.Then(Train(level));
  };
}

std::function<void(ScriptedPlayer&)> TrainThenHeal(int level, int map, int sx, int sy, int face) {
  return [=](ScriptedPlayer& p) {
    p.Then(Train(level));
    HealAt(p, map, sx, sy, face);
  };
}

std::function<void(ScriptedPlayer&)> TrainOnly(int level) {
  return [level](ScriptedPlayer& p) { p.Then(Train(level)); };
}

const BeforeWaypoint kBeforeWaypoints[] = {
    // To the capture: Lindale's spring, Brookmere's stone, Varga's spring.
    {"ambush", TrainOnly(4)},
    {"earth man", HealThenTrain(0, 86, 38, DIR_UP, 6)},
    {"thief joins", HealThenTrain(0, 48, 170, DIR_UP, 7)},
    {"rival again", TrainOnly(8)},
    {"border", HealThenTrain(0, 48, 170, DIR_UP, 10)},
    {"egg", HealThenTrain(2, 95, 62, DIR_DOWN, 12)},
    {"to the ruins", HealThenTrain(2, 95, 62, DIR_DOWN, 0)},
    // To Selen: Hollin's spring, Eldwyn's, the pilgrims' road.
    {"rival third", HealThenTrain(2, 50, 192, DIR_UP, 0)},
    {"patrol", HealThenTrain(2, 50, 192, DIR_UP, 0)},
    {"cave guard", TrainThenHeal(12, 2, 50, 192, DIR_UP)},
    {"royal cave", HealThenTrain(2, 50, 192, DIR_UP, 0)},
    {"reunion gate", TrainOnly(14)},
    {"chief", HealThenTrain(3, 86, 188, DIR_UP, 0)},
    {"tower door", TrainThenHeal(15, 4, 66, 203, DIR_UP)},
    {"ritual", HealThenTrain(4, 66, 203, DIR_UP, 0)},
    {"castle guard", TrainThenHeal(16, 4, 66, 203, DIR_UP)},
    {"villa", TrainThenHeal(17, 4, 66, 203, DIR_UP)},
    // To the raid: Selen's spring, then the capital's inn.
    {"ferryman", TrainThenHeal(19, 5, 28, 46, DIR_UP)},
    {"leader", [](ScriptedPlayer& p) { SleepAtTheInn(p).Then(Train(20)); }},
    // To the end.
    {"assault", [](ScriptedPlayer& p) { SleepAtTheInn(p.Then(Train(22))); }},
    {"the end", TrainOnly(23)},
};

// Saves where the party stands and quits: "はい" to "セーブしますか？",
// "いいえ" to "旅を続けますか？", which ends the program with code 1.
ScriptedPlayer& SaveAndQuit(ScriptedPlayer& player, const char* where) {
  return player.AwaitField()
      .Then([where] { std::fprintf(stderr, "saving %s\n", where); })
      .Press(INPUT_BUTTON2)
      .Choose(0)
      .Choose(1);
}

// What the party looks like, for a failing run's message.
void PrintParty() {
  std::fprintf(stderr, "scene %d, map %d (%d,%d), facing %d; party:", scene, map_id, pos_x, pos_y, facing);
  for (int i = 0; i < PARTY_SIZE; i++) {
    const Combatant& m = combatants[i];
    std::fprintf(stderr, " [%d lv%d %d/%d mp%d]", m.active, m.level, m.hp, m.max_hp, m.mp);
  }
  std::fprintf(stderr, "\n");
}

// One leg of the journey, run to its end in a program of its own: the
// player's log and the party are printed whenever the program ends before
// the leg's own end (a wipe-out ends it inside a battle). The leg begins
// with START and the prologue (the first) or LOAD; F6 held keeps the random
// battles away, so that only the story's own are fought. Each stage of the
// route ends with its checks; a check that fails ends the program with 10
// and the stage's number.
ScriptedPlayer& BeginLeg(int leg, uint32_t seed) {
  ResetGameState();
  HeadlessSeedRandom(seed);
  static ScriptedPlayer player;
  std::atexit([] {
    if (player.Done()) return;
    std::fprintf(stderr, "%s\n", player.Log().c_str());
    PrintParty();
  });
  player.AnswerUnplannedMenusWith(0);
  player.AlternateForLaps(true);
  if (leg == 1) {
    player.Choose(1).Face(DIR_DOWN).Face(DIR_RIGHT).WalkTo(0, 33, 50);  // START and the prologue
  } else {
    player.Choose(0).AwaitField();  // LOAD
  }
  player.HoldKey(SCAN_F6);
  const std::vector<RouteStage>& route = StoryRoute();
  for (size_t k = 0; k < route.size(); k++) {
    if (route[k].leg != leg) continue;
    const int code = 10 + static_cast<int>(k);
    for (const Waypoint& w : route[k].waypoints) {
      for (const BeforeWaypoint& b : kBeforeWaypoints) {
        if (std::string(b.tag) == w.tag) b.add(player);
      }
      AddWaypoint(
          player, w, [code](const char* what) { Fail(code, what); },
          [] { std::fprintf(stderr, "THE END after %d battles\n", player.BattlesSeen()); });
    }
  }
  return player;
}

[[noreturn]] void RunLeg(ScriptedPlayer& player) {
  player.SetTimeLimitMs(3 * 60 * 60 * 1000);
  player.Attach();
  WinMain();
  std::fprintf(stderr, "the game ended before its plans:\n%s", player.Log().c_str());
  std::exit(9);
}

// The first leg: START, the prologue, and the whole first journey to the
// capture at the ruins, fighting every story battle: the heroine joins,
// the thief's ambush, the man from Earth, the rival at the mine, the old
// bridge, the thief joins, the trap field, the rival again, the thief's home,
// the gate, the border, the border soldier, the egg, the merchant, the voice
// in the ruins and the capture. Saved in the prison camp.
[[noreturn]] void PlayTheFirstJourney() {
  ScriptedPlayer& player = BeginLeg(1, 20240611);
  player.Then([&player] {
    std::fprintf(stderr, "captured after %d battles, %d won\n", player.BattlesSeen(), player.Victories());
    if (player.BattlesSeen() < 6) Fail(24, "a story battle was not fought");
  });
  SaveAndQuit(player, "in the prison camp");
  RunLeg(player);
}

// The second leg, from the save in the prison camp: the prison break, the
// rival a third time, the patrol, the hero in the mage's house, the cave
// guard, the rescue in the royal cave and the heroine's return, the reunion
// gate, the high commander, the chief and his memory stone, the tower and the
// party's shadows, the ritual, the castle guard, and the villa's duel and its
// long warp. Saved in Selen.
[[noreturn]] void PlayTheMiddleOfTheStory() {
  ScriptedPlayer& player = BeginLeg(2, 77031);
  SaveAndQuit(player, "in Selen");
  RunLeg(player);
}

// The third leg, from the save in Selen: the ferryman, the street arrest, the
// resistance leader, the tunnel guard, the sleeping guard at the north door,
// the news and the night at the inn. Saved in the capital before the raid.
[[noreturn]] void PlayTheResistance() {
  ScriptedPlayer& player = BeginLeg(3, 5151);
  SaveAndQuit(player, "before the raid");
  RunLeg(player);
}

// The last leg, from the save before the raid: a night at the inn, the
// leader sends the party into the final assault, and the last corridor leads
// to the final battle, the ending and the staff roll. The program ends with
// code 1 once "THE END" is answered.
[[noreturn]] void PlayTheEnd() { RunLeg(BeginLeg(4, 909)); }

TEST_F(WholeGameTest, TheWholeGameFromTheTitleToTheEndWithSavesOnTheWay) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(PlayTheFirstJourney(), ::testing::ExitedWithCode(1),
              "captured after [0-9]+ battles(.|\n)*saving in the prison camp");
  if (HasFailure()) return;
  EXPECT_EXIT(PlayTheMiddleOfTheStory(), ::testing::ExitedWithCode(1), "saving in Selen");
  if (HasFailure()) return;
  EXPECT_EXIT(PlayTheResistance(), ::testing::ExitedWithCode(1), "saving before the raid");
  if (HasFailure()) return;
  EXPECT_EXIT(PlayTheEnd(), ::testing::ExitedWithCode(1), "THE END after [0-9]+ battles");
}

}  // namespace
