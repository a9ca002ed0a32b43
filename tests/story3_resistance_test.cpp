// The resistance in the capital's underground and the final assault, played
// in the real world: the underground guard at every stage and from every
// side, the leader's stages, the assault's six scenes with what they leave,
// the members, helpers and scripts of its three battles, and the two
// places where the plain script would go wrong (the guard spoken to from
// above or below, the death spell left armed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "events/story3.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/scripted_player.h"
#include "tests/support/story_fixture.h"

namespace {

constexpr int kHeartland = 5;
constexpr int kGuardX = 162, kTunnelY = 186;
constexpr int kLeaderX = 150, kLeaderY = 176;

class ResistanceTest : public StoryTest {
 public:
  // The four members at level 20, as they reach the capital.
  void FullParty() {
    for (int m = 0; m < PARTY_SIZE; m++) Member(m, 20);
  }
  // Before the leader, spoken to from the messenger's column below him.
  void BeforeLeader(int stage) {
    FullParty();
    resistance_arc = stage;
    PlaceParty(kHeartland, kLeaderX, kLeaderY + 1, DIR_UP);
  }
};

constexpr MemberEnd kAt20{1, 20, kFullHp, 200};
constexpr MemberEnd kAway20{0, 20, kFullHp, 200};

// ---- the underground guard ---------------------------------------------------------

struct GuardCase {
  const char* name;
  int stage;
  int x, y, dir;  // where the party stands and faces him
  const char* colours;
  int stage_after;
  bool steps_aside;
};

// clang-format off
const GuardCase kGuardCases[] = {
    {"before the leader he only speaks",           0, kGuardX - 1, kTunnelY, DIR_RIGHT, "W", 0, false},
    {"briefed, he speaks and steps up",            1, kGuardX - 1, kTunnelY, DIR_RIGHT, "W", 2, true},
    {"briefed earlier, he steps up at once",       2, kGuardX + 1, kTunnelY, DIR_LEFT,  "",  2, true},
    {"with the door ready, he steps up at once",   3, kGuardX - 1, kTunnelY, DIR_RIGHT, "",  3, true},
    {"on the raid's eve, from the west he stays",  4, kGuardX - 1, kTunnelY, DIR_RIGHT, "W", 4, false},
    {"on the raid's eve, from the east he steps",  4, kGuardX + 1, kTunnelY, DIR_LEFT,  "W", 4, true},
    // The party is never beside his column there; he must not step from a
    // cell that does not hold him.
    {"spoken to from above he stays",              1, kGuardX, kTunnelY - 1, DIR_DOWN, "W", 2, false},
    {"spoken to from below he stays",              2, kGuardX, kTunnelY + 1, DIR_UP,   "",  2, false},
};
// clang-format on

TEST_F(ResistanceTest, TheGuardStepsAsideByStageAndOnlyFromHisOwnCell) {
  for (const GuardCase& c : kGuardCases) {
    SCOPED_TRACE(c.name);
    FreshGame();
    FullParty();
    resistance_arc = c.stage;
    PlaceParty(kHeartland, c.x, c.y, c.dir);
    Read(RunTalkEvent22);
    EXPECT_EQ(problems_, "");
    EXPECT_EQ(colours_, c.colours);
    EXPECT_EQ(resistance_arc, c.stage_after);
    ExpectEnd({kHeartland, c.x, c.y, c.dir, 0, 0, {kAt20, kAt20, kAt20, kAt20}});
    EXPECT_EQ(event_slots[22].done, 0);
    if (!c.steps_aside) {
      ExpectCells({});
      continue;
    }
    ExpectCells({{kHeartland, kGuardX, kTunnelY, CELL_NONE},
                 {kHeartland, kGuardX, kTunnelY - 1, CELL_PERSON, 21, DIR_DOWN}});
    EXPECT_EQ(cell_events[kHeartland][kGuardX][kTunnelY - 1].c, 86) << "an ordinary person with his own words";
  }
}

// ---- the leader's stages -------------------------------------------------------------

struct LeaderCase {
  const char* name;
  int stage;
  std::vector<int> choices;
  const char* colours;
  SceneEnd end;
  int stage_after;
};

const LeaderCase kLeaderCases[] = {
    {"the first meeting",
     0, {}, "WHWHWTWHWTWTWTHWTWH",
     {kHeartland, kLeaderX, kLeaderY + 1, DIR_UP, 1, 0, {kAt20, kAt20, kAt20, kAt20}}, 1},
    {"waiting for the thief", 1, {}, "W",
     {kHeartland, kLeaderX, kLeaderY + 1, DIR_UP, 1, 0, {kAt20, kAt20, kAt20, kAt20}}, 1},
    {"waiting for the door", 2, {}, "W",
     {kHeartland, kLeaderX, kLeaderY + 1, DIR_UP, 1, 0, {kAt20, kAt20, kAt20, kAt20}}, 2},
    {"the news, then the night in the inn room", 3, {}, "T" "IWI" "WHW" "HEHEHHE",
     {INTERIOR_MAP, 25, 30, DIR_DOWN, 1, 0, {kAt20, kAt20, kAt20, kAt20}}, 4},
    {"not ready yet", 4, {1}, "",
     {kHeartland, kLeaderX, kLeaderY + 1, DIR_UP, 1, 0, {kAt20, kAt20, kAt20, kAt20}}, 4},
    {"a stage the story never reaches", 5, {}, "",
     {kHeartland, kLeaderX, kLeaderY + 1, DIR_UP, 1, 0, {kAt20, kAt20, kAt20, kAt20}}, 5},
};

TEST_F(ResistanceTest, TheLeaderPlaysHisStageAndNeverFinishes) {
  for (const LeaderCase& c : kLeaderCases) {
    SCOPED_TRACE(c.name);
    FreshGame();
    BeforeLeader(c.stage);
    in_town = 1;
    PlayTheme(MUSIC_TOWN);
    Read(RunTalkEvent21, c.choices);
    EXPECT_EQ(problems_, "");
    EXPECT_EQ(colours_, c.colours);
    ExpectEnd(c.end);
    EXPECT_EQ(resistance_arc, c.stage_after);
    EXPECT_EQ(keep_music, 0);
    EXPECT_EQ(event_slots[21].done, 0);
    // The messenger and the heroine of the night are gone again.
    ExpectCells({});
    const CellEvent& inn_exit = cell_events[INTERIOR_MAP][27][34];
    EXPECT_EQ(inn_exit.type, CELL_WARP);
    if (c.stage == 3) {
      EXPECT_EQ(inn_exit.a, kHeartland);
      EXPECT_EQ(inn_exit.b, 148);
      EXPECT_EQ(inn_exit.c, 93);
      EXPECT_EQ(ThemesPlaying(), "") << "the night is quiet";
    } else {
      EXPECT_EQ(ThemesPlaying(), "t");
    }
  }
}

// "いいえ" leaves button 1 held: the next field frame must not find it
// still down and start the talk again.
TEST_F(ResistanceTest, NotReadyWaitsForButtonOneToBeLetGo) {
  BeforeLeader(4);
  uint32_t released_at = 0;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (released_at == 0) {
      const int cursor = VisibleMenuCursor();
      if (cursor == 0) in.bits = INPUT_DOWN;
      if (cursor == 1) {  // "いいえ": pressed, and held a while
        in.bits = INPUT_BUTTON1;
        released_at = now + 300;
      }
      return;
    }
    in.bits = now < released_at ? INPUT_BUTTON1 : 0;
    if (now > released_at + 5000) in.closing = true;
  });
  RunTalkEvent21();
  HeadlessSetInput({});
  ASSERT_NE(released_at, 0u);
  EXPECT_GE(timeGetTime(), released_at);
  EXPECT_EQ(resistance_arc, 4);
  EXPECT_EQ(map_id, kHeartland);
}

// ---- the final assault -----------------------------------------------------------------

TEST_F(ResistanceTest, TheAssaultPlaysItsSixScenesAndLeavesTheHeroInTheLastCorridor) {
  BeforeLeader(4);
  in_town = 1;
  PlayTheme(MUSIC_TOWN);
  const int corridor_before[2] = {tile_map[INTERIOR_MAP][220][79], tile_map[INTERIOR_MAP][220][101]};
  Read(RunTalkEvent21, {0});
  EXPECT_EQ(problems_, "");
  EXPECT_EQ(colours_,
            "W"                          // the leader's answer
            "MHW"                        // the gathering
            "THT"                        // the fork
            "IW" "IWI" "HW" "HW" "H"     // the east yard
            "TVT" "VT" "WWWVWW" "TM"     // the west ward
            "HSHSSHS");                  // the sorceress
  ExpectEnd({INTERIOR_MAP, 220, 100, DIR_UP, 1, 0, {kAt20, kAway20, kAway20, kAway20}});
  ExpectVars({{30, 4}, {31, 1}, {32, 0}, {10, 0}, {14, 0}});
  // clang-format off
  ExpectCells({
      {5, 169, 22, CELL_PERSON, 0, DIR_DOWN}, {5, 171, 22, CELL_PERSON, 2, DIR_DOWN}, {5, 167, 22, CELL_PERSON, 3, DIR_DOWN},
      {5, 231, 27, CELL_PERSON, 0, DIR_DOWN}, {5, 233, 27, CELL_PERSON, 2, DIR_DOWN}, {5, 229, 27, CELL_PERSON, 3, DIR_DOWN},
      {5, 244, 46, CELL_PERSON, 5, DIR_DOWN}, {5, 244, 50, CELL_PERSON, 18, DIR_UP},
      {5, 12, 112, CELL_PERSON, 19, DIR_UP}, {5, 13, 110, CELL_PERSON, 13, DIR_LEFT}, {5, 11, 110, CELL_PERSON, 12, DIR_RIGHT},
      {5, 13, 112, CELL_PERSON, 14, DIR_LEFT}, {5, 11, 112, CELL_PERSON, 19, DIR_RIGHT},
      {5, 96, 107, CELL_NONE}, {5, 97, 107, CELL_NONE}, {5, 99, 107, CELL_NONE}, {5, 100, 107, CELL_NONE},
  });
  // clang-format on
  for (int y = 80; y <= 100; y++) EXPECT_EQ(tile_map[INTERIOR_MAP][220][y], 513) << "row " << y;
  EXPECT_EQ(tile_map[INTERIOR_MAP][220][79], corridor_before[0]);
  EXPECT_EQ(tile_map[INTERIOR_MAP][220][101], corridor_before[1]);
  EXPECT_TRUE(SoundLogged(SoundEvent::kMusicStart, "data804.dat"));
  EXPECT_EQ(ThemesPlaying(), "") << "the town theme stops at the gathering";
  EXPECT_EQ(EffectsPlayed(), "03 01 06 12 08") << "the confirm of \"はい\", then the commander's end";
}

// What stands when each battle of a scene is set up: seen at the battle's
// first window poll, right after its encounter sting.
struct BattleSeen {
  int map;
  int active[PARTY_SIZE];
  int rival_helper, rival_uses;
  int heart_stop, keep;
  int first_enemy;
  std::string music;  // the last music file started
};

std::string LastMusicStarted() {
  std::string file;
  for (const SoundEvent& e : HeadlessSoundLog()) {
    if (e.kind == SoundEvent::kMusicStart) file = e.file;
  }
  return file;
}

// Plays a scene with the window closing (every wait and battle returns at
// once) and notes every battle it sets up.
std::vector<BattleSeen> BattlesOf(StoryTest& test, const std::function<void()>& scene) {
  std::vector<BattleSeen> seen;
  size_t heard = HeadlessSoundLog().size();
  test.ReadClosed([&] {
    HeadlessSetInput([&](uint32_t, int64_t, HeadlessInput& in) {
      in.closing = true;
      const std::vector<SoundEvent>& log = HeadlessSoundLog();
      for (; heard < log.size(); heard++) {
        const SoundEvent& e = log[heard];
        if (e.kind != SoundEvent::kPlay || e.file.find("snd10") == std::string::npos) continue;
        BattleSeen b{map_id, {}, helper_slots[3], helper_uses[3], heart_stop_script, keep_music,
                     combatants[FIRST_ENEMY_SLOT].kind, LastMusicStarted()};
        for (int m = 0; m < PARTY_SIZE; m++) b.active[m] = combatants[m].active;
        seen.push_back(b);
      }
    });
    scene();
  });
  return seen;
}

TEST_F(ResistanceTest, EachAssaultBattleHasItsMembersHelperAndScript) {
  BeforeLeader(4);
  const std::vector<BattleSeen> seen = BattlesOf(*this, RunTalkEvent21);
  // clang-format off
  const BattleSeen expected[] = {
      {5, {1, 0, 0, 0}, HELPER_CROWS, 500, 0, 1, 31, "./data/data804.dat"},  // the east yard, with the rival's crows
      {5, {0, 0, 1, 1}, 0, 0, 0, 1, 56, "./data/data804.dat"},             // the thief and the mage against the commander
      {5, {1, 0, 0, 0}, 0, 0, 1, 1, 58, "./data/data804.dat"},             // the hero against the sorceress, her spell armed
  };
  // clang-format on
  ASSERT_EQ(seen.size(), 3u);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE("battle " + std::to_string(i + 1));
    const BattleSeen& b = seen[i];
    const BattleSeen& e = expected[i];
    EXPECT_EQ(b.map, e.map);
    for (int m = 0; m < PARTY_SIZE; m++) EXPECT_EQ(b.active[m], e.active[m]) << "member " << m;
    EXPECT_EQ(b.rival_helper, e.rival_helper);
    EXPECT_EQ(b.rival_uses, e.rival_uses);
    EXPECT_EQ(b.heart_stop, e.heart_stop);
    EXPECT_EQ(b.keep, e.keep);
    EXPECT_EQ(b.first_enemy, e.first_enemy);
    EXPECT_EQ(b.music, e.music);
  }
  // The rival's crows leave with him, however many uses were spent.
  EXPECT_EQ(helper_slots[3], 0);
  EXPECT_EQ(helper_uses[3], 0);
}

// The sorceress's death spell strikes once her guards have fallen. When her
// battle returns before that (Esc, a closing window), the armed spell must
// not reach the final battle, which has no guards: it would strike at once.
TEST_F(ResistanceTest, TheDeathSpellIsNeverLeftArmedForTheFinalBattle) {
  BeforeLeader(4);
  BattlesOf(*this, RunTalkEvent21);
  EXPECT_EQ(heart_stop_script, 0);
  const std::vector<BattleSeen> final_battle = BattlesOf(*this, [] {
    PlayRevival();
    PlayFinalBattle();
  });
  ASSERT_EQ(final_battle.size(), 1u);
  EXPECT_EQ(final_battle[0].heart_stop, 0);
  EXPECT_EQ(final_battle[0].first_enemy, 59);
}

// ---- writes near a map's edge ------------------------------------------------------------

struct EdgeCase {
  const char* what;
  void (*talk)();
  int stage;
  int x, y;
};

// The talks that write cells at offsets from the party, played with the
// party where those offsets fall beyond the map.
const EdgeCase kEdges[] = {
    {"the guard on the top row", RunTalkEvent22, 1, kGuardX - 1, 0},
    {"the messenger below the bottom row", RunTalkEvent21, 3, 100, 254},
};

TEST_F(ResistanceTest, NoWriteLandsBeyondTheMap) {
  static CellEvent cells_before[MAP_COUNT][MAP_SIZE][MAP_SIZE];
  static int32_t tiles_before[MAP_COUNT][MAP_SIZE][MAP_SIZE];
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.what);
    FreshGame();
    FullParty();
    for (int m = 0; m < MAP_COUNT; m++) {
      for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) cell_events[m][x][y] = {CELL_SIGN, 1, 2, 3};
      }
    }
    cell_events[kHeartland][kGuardX][c.y] = {CELL_STORY_PERSON, 21, DIR_LEFT, 22};
    std::memcpy(cells_before, cell_events, sizeof cell_events);
    std::memcpy(tiles_before, tile_map, sizeof tile_map);
    resistance_arc = c.stage;
    PlaceParty(kHeartland, c.x, c.y, DIR_RIGHT);
    ReadClosed(c.talk);
    int far = 0;
    for (int m = 0; m < MAP_COUNT; m++) {
      if (m == INTERIOR_MAP) continue;  // the night's own cells
      for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
          const CellEvent& now = cell_events[m][x][y];
          const CellEvent& was = cells_before[m][x][y];
          const bool changed = now.type != was.type || now.a != was.a || now.b != was.b || now.c != was.c ||
                               tile_map[m][x][y] != tiles_before[m][x][y];
          const bool near = m == kHeartland && std::abs(x - c.x) <= 1 && std::abs(y - c.y) <= 1;
          if (changed && !near && ++far <= 5) ADD_FAILURE() << "map " << m << " (" << x << ", " << y << ") changed";
        }
      }
    }
  }
}

}  // namespace
