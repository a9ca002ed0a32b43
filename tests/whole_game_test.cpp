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

// Talks to the story person beside a cell and reads the scene, fighting its
// battle (the player fights whenever a battle comes), until the field is back.
ScriptedPlayer& TalkFrom(ScriptedPlayer& player, int map, int x, int y, int face) {
  return player.WalkTo(map, x, y).Face(face).Press(INPUT_BUTTON1).AwaitField();
}

// Steps onto a step cell and lives through its scene.
ScriptedPlayer& StepOn(ScriptedPlayer& player, int map, int x, int y) {
  return player.WalkTo(map, x, y).AwaitField();
}

// A night at the inn the party's way finds first: the innkeeper is spoken to
// from below his counter, and "はい" to his price.
ScriptedPlayer& RestAtAnInn(ScriptedPlayer& player) {
  return player.WalkTo(INTERIOR_MAP, 24, 28).Face(DIR_UP).Press(INPUT_BUTTON1).Choose(0).AwaitField();
}

// Saves where the party stands and quits: "はい" to "セーブしますか？",
// "いいえ" to "旅を続けますか？", which ends the program with code 1.
ScriptedPlayer& SaveAndQuit(ScriptedPlayer& player, const char* where) {
  return player.AwaitField()
      .Then([where] { std::fprintf(stderr, "saving %s\n", where); })
      .Press(INPUT_BUTTON2)
      .Choose(0)
      .Choose(1);
}

void Check(bool ok, int code, const char* what) {
  if (!ok) Fail(code, what);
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
// the leg's own end (a wipe-out ends it inside a battle).
ScriptedPlayer& BeginLeg(uint32_t seed) {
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
  ScriptedPlayer& player = BeginLeg(20240611);
  player.Choose(1)  // START
      .Face(DIR_DOWN)
      .Face(DIR_RIGHT)
      .WalkTo(0, 33, 50)
      // F6 held keeps the random battles away: the story's own are fought.
      .HoldKey(SCAN_F6);
  // The heroine at the forest's edge, after a fight.
  TalkFrom(player, 0, kHeroineTalkX, kHeroineTalkY, DIR_RIGHT).Then([] {
    Check(combatants[MEMBER_HEROINE].active == 1 && event_slots[1].done == 1, 10, "the heroine did not join");
  });
  player.Then(Train(4));
  // The north pass: the thief's ambush leaves the party below the pass.
  StepOn(player, 0, 120, 34).Then([] {
    Check(pos_x == 120 && pos_y == 35 && event_slots[STEP_SLOT_BASE + 0].done == 1, 11, "no ambush");
  });
  // Healed at Lindale's spring, then the man from Earth and the rival at the mine.
  HealAt(player, 0, 86, 38, DIR_UP).Then(Train(6));
  TalkFrom(player, 0, 175, 26, DIR_RIGHT).Then([] { Check(met_earth_man == 1, 12, "the man from Earth said nothing"); });
  TalkFrom(player, 0, 205, 28, DIR_DOWN).Then([] { Check(mine_rival_beaten == 1, 13, "the rival still holds the mine"); });
  // Through the mine and the valley gate to the old bridge.
  player.WalkTo(0, 150, 90);
  StepOn(player, 0, 131, 90).Then([] {
    Check(map_id == 0 && pos_x == 40 && pos_y >= 130, 14, "not set down in the south");
  });
  // Healed at Brookmere's stone, then the east road: the thief joins.
  HealAt(player, 0, 48, 170, DIR_UP).Then(Train(7));
  StepOn(player, 0, 82, 140).Then([] {
    Check(combatants[MEMBER_THIEF].active == 1 && combatants[MEMBER_THIEF].level == 4, 15, "no thief");
  });
  StepOn(player, 0, 100, 140).Then(Train(8));
  TalkFrom(player, 0, 114, 140, DIR_RIGHT).Then([] {
    Check(event_slots[9].done == 1, 16, "the rival still stands on the east road");
  });
  // The thief's home pushes the party down; then the gate lets it pass.
  StepOn(player, 0, 131, 129).Then([] { Check(thief_arc == 1, 17, "the home was not seen"); });
  StepOn(player, 0, 144, 140).Then([] { Check(thief_arc == 2, 18, "the thief told nothing"); });
  HealAt(player, 0, 48, 170, DIR_UP).Then(Train(10));
  StepOn(player, 0, 172, 140).Then([] { Check(map_id == 2 && in_town == 0, 19, "not across the border"); });
  // Map 2: the border soldier, the egg and its merchant.
  TalkFrom(player, 2, 89, 25, DIR_DOWN).Then([] {
    Check(event_slots[11].done == 1, 20, "the border soldier still stands");
  });
  HealAt(player, 2, 95, 62, DIR_DOWN).Then(Train(12));
  TalkFrom(player, 2, 140, 51, DIR_UP).Then([] { Check(event_slots[12].done == 1, 21, "the egg is still there"); });
  TalkFrom(player, 2, 96, 57, DIR_RIGHT).Then([] {
    Check(event_slots[10].done == 1, 22, "the merchant is still waiting");
  });
  HealAt(player, 2, 95, 62, DIR_DOWN);
  // The ruins: the voice, then the capture.
  player.WalkTo(2, 180, 76);
  StepOn(player, 2, 180, 84).Then([&player] {
    const bool alone = combatants[MEMBER_HERO].active == 0 && combatants[MEMBER_HEROINE].active == 1 &&
                       combatants[MEMBER_THIEF].active == 0;
    const bool in_camp = map_id == 2 && pos_x == 14 && pos_y == 104;
    if (!in_camp || !alone || coins != 0 || in_town != 1) {
      PrintParty();
      Fail(23, "the capture did not leave the heroine alone in the prison camp");
    }
    for (int j = 0; j < 3; j++) Check(helper_slots[j] == 0, 23, "helpers left");
    std::fprintf(stderr, "captured after %d battles, %d won\n", player.BattlesSeen(), player.Victories());
    Check(player.BattlesSeen() >= 6, 24, "a story battle was not fought");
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
  ScriptedPlayer& player = BeginLeg(77031);
  player.Choose(0).AwaitField().HoldKey(SCAN_F6);  // LOAD
  player.Then([] {
    Check(map_id == 2 && pos_x == 14 && pos_y == 104 && combatants[MEMBER_HERO].active == 0, 30,
          "the save did not bring back the prison camp");
  });
  StepOn(player, 2, 14, 106).Then([] {
    Check(map_id == 2 && pos_x == 16 && pos_y == 210 && combatants[MEMBER_THIEF].active == 1, 31,
          "the thief did not break the heroine out");
  });
  HealAt(player, 2, 50, 192, DIR_UP);
  TalkFrom(player, 2, 89, 195, DIR_RIGHT).Then([] { Check(event_slots[13].done == 1, 32, "the rival still waits"); });
  HealAt(player, 2, 50, 192, DIR_UP);
  StepOn(player, 3, 180, 170).Then([] {
    Check(map_id == INTERIOR_MAP && combatants[MEMBER_HERO].active == 1 && combatants[MEMBER_HEROINE].active == 0, 33,
          "the hero did not wake in the mage's house");
  });
  StepOn(player, INTERIOR_MAP, 28, 75).Then([] {
    Check(map_id == 2 && combatants[MEMBER_MAGE].active == 1, 34, "the mage did not join");
  });
  player.Then(Train(12));
  HealAt(player, 2, 50, 192, DIR_UP);
  TalkFrom(player, 3, 160, 129, DIR_UP).Then([] { Check(event_slots[14].done == 1, 35, "the cave guard stands"); });
  HealAt(player, 2, 50, 192, DIR_UP);
  TalkFrom(player, 3, 159, 108, DIR_LEFT).Then([] {
    Check(party_reunited == 1 && combatants[MEMBER_HEROINE].active == 1, 36, "the heroine did not come back");
    Check(combatants[MEMBER_THIEF].active == 1 && rescue_script == 0, 36, "the cave left the thief out or the rescue armed");
  });
  // The reunion gate lets the whole party west.
  player.Then(Train(14));
  StepOn(player, 3, 131, 110);
  TalkFrom(player, 3, 100, 149, DIR_DOWN).Then([] { Check(event_slots[16].done == 1, 37, "no high commander"); });
  HealAt(player, 3, 86, 188, DIR_UP);
  TalkFrom(player, INTERIOR_MAP, 45, 70, DIR_RIGHT).Then([] { Check(stone_quest == 1, 38, "the chief sent nobody"); });
  player.Then(Train(15));
  HealAt(player, 4, 66, 203, DIR_UP);
  StepOn(player, 4, 213, 58).Then([] { Check(stone_quest == 2, 39, "the tower stayed shut"); });
  StepOn(player, 4, 213, 26).Then([] {
    Check(stone_quest == 3 && map_id == 4 && pos_x == 226 && pos_y == 62, 40, "the shadows were not fought");
  });
  HealAt(player, 4, 66, 203, DIR_UP);
  TalkFrom(player, INTERIOR_MAP, 45, 70, DIR_RIGHT).Then([] { Check(stone_quest == 4, 41, "no ritual"); });
  player.Then(Train(16));
  HealAt(player, 4, 66, 203, DIR_UP);
  TalkFrom(player, 4, 200, 121, DIR_DOWN).Then([] { Check(event_slots[18].done == 1, 42, "the castle guard stands"); });
  player.Then(Train(17));
  HealAt(player, 4, 66, 203, DIR_UP);
  StepOn(player, 4, 217, 162).Then([] {
    Check(map_id == 5 && pos_x == 22 && pos_y == 39 && duel_script == 0, 43, "the villa did not send the party on");
  });
  SaveAndQuit(player, "in Selen");
  RunLeg(player);
}

// The third leg, from the save in Selen: the ferryman, the street arrest, the
// resistance leader, the tunnel guard, the sleeping guard at the north door,
// the news and the night at the inn. Saved in the capital before the raid.
[[noreturn]] void PlayTheResistance() {
  ScriptedPlayer& player = BeginLeg(5151);
  player.Choose(0).AwaitField().HoldKey(SCAN_F6);  // LOAD
  player.Then(Train(19));
  HealAt(player, 5, 28, 46, DIR_UP);
  TalkFrom(player, 5, 47, 54, DIR_RIGHT).Then([] {
    Check(map_id == 5 && pos_x == 65 && pos_y == 104, 50, "the ferryman did not carry the party");
  });
  StepOn(player, 5, 140, 112).Then([] {
    Check(event_slots[STEP_SLOT_BASE + 20].done == 1, 51, "the officer still holds the townswoman");
  });
  RestAtAnInn(player).Then(Train(20));
  TalkFrom(player, 5, 150, 177, DIR_UP).Then([] { Check(resistance_arc == 1, 52, "the leader said nothing"); });
  TalkFrom(player, 5, 161, 186, DIR_RIGHT).Then([] {
    Check(resistance_arc == 2 && cell_events[5][162][185].type == CELL_PERSON, 53, "the tunnel guard did not step aside");
  });
  TalkFrom(player, 5, 212, 26, DIR_DOWN).Then([] { Check(resistance_arc == 3, 54, "the north door was not readied"); });
  TalkFrom(player, 5, 150, 177, DIR_UP).Then([] {
    Check(resistance_arc == 4 && map_id == INTERIOR_MAP, 55, "no night before the raid");
  });
  // Out of the inn room, whose door now opens on the capital's street.
  player.WalkTo(5, 148, 95).Then([] { Check(in_town == 1, 56, "the inn did not lead back to the capital"); });
  SaveAndQuit(player, "before the raid");
  RunLeg(player);
}

// "THE END" in white on the black screen.
bool TheEndShows() {
  return KitPixel(SCREEN_FRONT, 5, 5) == 0 && CountPixels(SCREEN_FRONT, 240, 210, 420, 270, Rgb565(255, 255, 255)) > 50;
}

// The last leg, from the save before the raid: a night at the inn, the
// leader sends the party into the final assault, and the last
// corridor leads to the final battle, the ending and the staff roll. The
// program ends with code 1 once "THE END" is answered.
[[noreturn]] void PlayTheEnd() {
  ScriptedPlayer& player = BeginLeg(909);
  player.Choose(0).AwaitField().HoldKey(SCAN_F6);  // LOAD
  player.Then(Train(22));
  RestAtAnInn(player);
  player.WalkTo(5, 150, 177).Face(DIR_UP).Press(INPUT_BUTTON1).Choose(0).AwaitField().Then([] {
    Check(map_id == INTERIOR_MAP && pos_x == 220 && pos_y == 100 && keep_music == 1, 60, "the assault did not end in the corridor");
  });
  player.Then(Train(23)).WalkTo(INTERIOR_MAP, 220, 90).PressWhen(
      [&player] {
        if (!TheEndShows()) return false;
        Check(SoundLogged(SoundEvent::kMusicStart, "data806.dat"), 61, "no staff-roll theme");
        std::fprintf(stderr, "THE END after %d battles\n", player.BattlesSeen());
        return true;
      },
      INPUT_BUTTON1);
  RunLeg(player);
}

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
