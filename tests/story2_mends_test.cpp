// The story's middle scenes where the plain script would go wrong, and what
// they fight with: scenes played at the edges of a map write no cell or tile
// beyond it, the duel and the royal cave leave no script armed, the tower's
// shadows copy the members, the capture ends the program, the townswoman of
// the street arrest keeps her own words after it, and every line fits the
// window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_state.h"
#include "battle/round_end.h"
#include "core/assets.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/scene.h"
#include "core/state.h"
#include "core/texts.h"
#include "events/story.h"
#include "events/story2.h"
#include "events/story_text.h"
#include "kit/kit.h"
#include "tests/story2_world.h"
#include "tests/support/story_sources.h"

namespace story2 {
namespace {

struct EdgeCase {
  const char* what;
  void (*scene)();
  int map, x, y;
  int stone_quest;
};

// Scenes that write cells or tiles at offsets from the party, each with the
// party where those offsets fall beyond the map's edge.
constexpr EdgeCase kEdges[] = {
    {"talk 15 at the top right", RunTalkEvent15, 8, 255, 1, 0},
    {"talk 16 at the bottom", RunTalkEvent16, 8, 3, 254, 0},
    {"talk 17 at the right edge", RunTalkEvent17, 8, 255, 100, 0},
    {"step 12 at the top", RunStepEvent12, 2, 100, 1, 0},
    {"step 13 at the top right", RunStepEvent13, 3, 250, 0, 0},
    {"step 14 at the top", RunStepEvent14, INTERIOR_MAP, 100, 1, 0},
    {"step 18 at the top left", RunStepEvent18, 8, 1, 1, 2},
    {"step 20 at the bottom", RunStepEvent20, 8, 100, 254, 0},
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

class Story2EdgeTest : public StoryWorldTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Story2EdgeTest, WritesNothingBeyondTheMap) {
  const EdgeCase& c = GetParam();
  // Every cell and tile of every map marked, so a write that lands on the
  // far side of a map or on the next map shows.
  for (int m = 0; m < MAP_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        cell_events[m][x][y] = {CELL_SIGN, 1, 2, 3};
        tile_map[m][x][y] = 5;
      }
    }
  }
  for (int k = 0; k < EVENT_SLOT_COUNT; k++) event_slots[k] = {0, c.map, c.x, c.y};
  map_id = c.map;
  pos_x = c.x;
  pos_y = c.y;
  stone_quest = c.stone_quest;
  for (int i = 0; i < PARTY_SIZE; i++) SetMember(i, {1, 10, kFull, 100});
  CloseWindow();

  c.scene();

  int changed_far = 0;
  for (int m = 0; m < MAP_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        const CellEvent& e = cell_events[m][x][y];
        const bool changed = e.type != CELL_SIGN || e.a != 1 || e.b != 2 || e.c != 3 || tile_map[m][x][y] != 5;
        const bool near = m == c.map && std::abs(x - c.x) <= 8 && std::abs(y - c.y) <= 8;
        if (changed && !near) {
          ADD_FAILURE() << "map " << m << " (" << x << ", " << y << ") changed";
          if (++changed_far > 5) return;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Story2, Story2EdgeTest, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return "edge_" + std::to_string(info.index);
                         });

using Story2DuelTest = StoryWorldTest;

// The duel's script ends the battle at its fourth round; a duel that ends
// before then must not leave it armed for the battles that follow.
TEST_F(Story2DuelTest, NoDuelScriptIsLeftArmedAfterTheVilla) {
  map_id = 4;
  pos_x = 217;
  pos_y = 162;
  for (int i = 0; i < PARTY_SIZE; i++) SetMember(i, {1, 20, kFull, 100});
  duel_script = 0;
  CloseWindow();  // the duel returns before its first round
  RunStepEvent19();
  EXPECT_EQ(duel_script, 0);
  EXPECT_EQ(map_id, 5);
}

// Button 1 pressed and released by turns, so every line, menu and aim is
// answered; Esc held once `esc_round` rounds of a battle are over; the
// window closes after `limit_ms` of game time should anything wait for more.
void PlayByButtons(int esc_round, uint32_t limit_ms) {
  HeadlessSetInput([esc_round, limit_ms](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= limit_ms) {
      in.closing = true;
      return;
    }
    in.bits = (now / 120) % 2 == 1 ? INPUT_BUTTON1 : 0;
    in.keys[SCAN_ESC] = esc_round > 0 && battle.round >= esc_round;
  });
}

// The real duel, won at its first blow, and then an ordinary story battle:
// that battle runs on past its fourth round.
TEST_F(Story2DuelTest, ADuelWonEarlyLeavesTheNextBattleItsFullLength) {
  map_id = 4;
  pos_x = 217;
  pos_y = 162;
  for (int i = 0; i < PARTY_SIZE; i++) SetMember(i, {1, 30, kFull, 100});
  Combatant& prince = enemy_templates[57];
  prince.max_hp = 1;
  prince.attack = 0;
  prince.defence = 0;
  prince.speed = 2;
  prince.charge = 0;
  HeadlessSeedRandom(7);
  PlayByButtons(0, 30 * 60 * 1000);
  RunStepEvent19();
  ASSERT_EQ(map_id, 5) << "the villa's scene ran to its end";
  EXPECT_LE(combatants[FIRST_ENEMY_SLOT].hp, 0) << "the prince fell in the duel";
  EXPECT_EQ(duel_script, 0);

  // A battle nobody can win or lose: it goes on until Esc.
  Combatant& guard = enemy_templates[12];
  guard.max_hp = 30000;
  guard.attack = 0;
  guard.defence = 30000;
  guard.speed = 2;
  guard.charge = 0;
  PlayByButtons(6, timeGetTime() + 60u * 60 * 1000);
  SetUpBattle(2);
  RunBattle(0);
  EXPECT_GE(battle.round, 6);
}

// The royal cave's battle, played by button 1 with its keeper made harmless
// (attack 0), and how it ends: the rescue fires as it should, the keeper
// falls at the first blow, or the silence helper seals its paralysis. Each
// way the rescue is left disarmed and the thief with the party.
struct RescueCase {
  const char* what;
  int keeper_hp;
  bool silence_helper;
  bool rescued_in_battle;
};

void PrintTo(const RescueCase& c, std::ostream* os) { *os << c.what; }

class Story2RescueTest : public StoryWorldTest, public ::testing::WithParamInterface<RescueCase> {};

TEST_P(Story2RescueTest, TheRoyalCaveLeavesNoRescueArmedAndTheThiefWithTheParty) {
  const RescueCase& c = GetParam();
  map_id = 3;
  pos_x = 159;
  pos_y = 108;
  facing = DIR_LEFT;
  // The hero and the mage hurt below 30, the heroine and the thief away.
  const MemberState members[PARTY_SIZE] = {{1, 11, 20, 80}, {0, 8, 10, 90}, {0, 9, kFull, 70}, {1, 11, 20, 60}};
  for (int i = 0; i < PARTY_SIZE; i++) SetMember(i, members[i]);
  const int thief_hp = combatants[MEMBER_THIEF].hp;
  Combatant& keeper = enemy_templates[RESCUE_CAPTOR_KIND];
  keeper.max_hp = c.keeper_hp;
  keeper.attack = 0;
  if (c.silence_helper) {
    helper_slots[0] = HELPER_SILENCE;
    helper_uses[0] = 3;
  }
  HeadlessSeedRandom(11);
  // Whether the thief came in while the battle was on (the scene is not yet
  // finished), by the rescue's surprise attack.
  bool joined_in_battle = false;
  HeadlessSetInput([&joined_in_battle](uint32_t now, int64_t, HeadlessInput& in) {
    const bool in_battle = event_slots[15].done == 0;
    if (in_battle && combatants[MEMBER_THIEF].active == 1) joined_in_battle = true;
    if (now >= 30u * 60 * 1000) {
      in.closing = true;
      return;
    }
    in.bits = (now / 120) % 2 == 1 ? INPUT_BUTTON1 : 0;
    in.keys[SCAN_ESC] = in_battle && battle.round >= 8;  // a battle nobody wins
  });
  RunTalkEvent15();
  ASSERT_EQ(event_slots[15].done, 1) << "the scene ran to its end";
  EXPECT_EQ(joined_in_battle, c.rescued_in_battle);
  if (c.silence_helper) {
    EXPECT_EQ(combatants[FIRST_ENEMY_SLOT].status[STATUS_SILENCE], 1);
  }
  EXPECT_EQ(rescue_script, 0);
  const Combatant& thief = combatants[MEMBER_THIEF];
  EXPECT_EQ(thief.active, 1);
  EXPECT_EQ(thief.level, 9);
  if (!c.rescued_in_battle) {
    EXPECT_EQ(thief.hp, thief_hp) << "he joins as his slot holds him";
  }
  EXPECT_EQ(combatants[MEMBER_HEROINE].active, 1);
}

constexpr RescueCase kRescues[] = {
    {"rescue_fired", 3000, false, true},
    {"keeper_beaten_first", 1, false, false},
    {"keeper_silenced", 3000, true, false},
};

INSTANTIATE_TEST_SUITE_P(Story2, Story2RescueTest, ::testing::ValuesIn(kRescues),
                         [](const ::testing::TestParamInfo<RescueCase>& info) { return std::string(info.param.what); });

using Story2ShadowTest = StoryWorldTest;

TEST_F(Story2ShadowTest, EachShadowTakesItsMembersPresentStrength) {
  const MemberState members[PARTY_SIZE] = {{1, 12, 5, 100}, {0, 9, 33, 100}, {1, 30, kFull, 100}, {1, 1, 1, 100}};
  int hp[PARTY_SIZE];
  for (int i = 0; i < PARTY_SIZE; i++) {
    SetMember(i, members[i]);
    hp[i] = combatants[i].hp;
  }
  map_id = 4;
  pos_x = 213;
  pos_y = 26;
  stone_quest = 2;
  // The four shadows stand about the top's cell, each in its member's figure.
  const int kShadowCells[PARTY_SIZE][2] = {{212, 24}, {214, 24}, {210, 23}, {216, 23}};
  for (int i = 0; i < PARTY_SIZE; i++) {
    const CellEvent& figure = cell_events[4][kShadowCells[i][0]][kShadowCells[i][1]];
    EXPECT_EQ(figure.type, CELL_PERSON);
    EXPECT_EQ(figure.a, i);
  }
  CloseWindow();
  RunStepEvent18();
  for (int i = 0; i < PARTY_SIZE; i++) {
    SCOPED_TRACE("shadow of member " + std::to_string(i));
    const Combatant& member = combatants[i];
    const Combatant& shadow = combatants[FIRST_ENEMY_SLOT + i];
    EXPECT_EQ(shadow.active, 1);
    EXPECT_EQ(shadow.kind, 45 + i);
    EXPECT_EQ(shadow.hp, hp[i]);
    EXPECT_EQ(shadow.attack, member.attack);
    EXPECT_EQ(shadow.defence, member.defence);
    EXPECT_EQ(shadow.speed, member.speed);
    EXPECT_EQ(shadow.level, members[i].level + 2);
    EXPECT_EQ(shadow.max_hp, enemy_templates[45 + i].max_hp) << "the template's, not the member's";
  }
  EXPECT_GT(combatants[FIRST_ENEMY_SLOT + 2].hp, combatants[FIRST_ENEMY_SLOT + 3].hp);
}

using Story2CaptureDeathTest = StoryWorldTest;

// What still loops when the program ends, written to stderr on the way out.
void ReportThemesAtExit() {
  std::string line = "themes at exit:";
  for (int t : StoryWorldTest::PlayingThemes()) line += " " + std::to_string(t);
  std::fprintf(stderr, "%s.\n", line.c_str());
}

// Caught in the town: the guard's line and the fade, then the program ends
// with code 1, the field theme stopped and the town theme playing on.
TEST_F(Story2CaptureDeathTest, TheCastleCorridorEndsTheProgramWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "fast");
  map_id = 5;
  pos_x = 185;
  pos_y = 36;
  in_town = 1;
  SetMember(0, {1, 20, kFull, 100});
  StartThemes({MUSIC_FIELD, MUSIC_TOWN});
  CloseWindow();
  EXPECT_EXIT(
      {
        std::atexit(ReportThemesAtExit);
        RunStepEvent21();
      },
      ::testing::ExitedWithCode(1), "themes at exit: 2\\.");
}

using Story2TownswomanTest = StoryWorldTest;

// The talk text the map events give the townswoman of the street arrest.
constexpr int kTownswomanText = 76;

// Her cells come from the map events and the arrest's done flag from the
// game, as after a load: once the battle is over no line follows, so she
// says the same talk text before the arrest and after it.
TEST_F(Story2TownswomanTest, SaysHerTalkTextBeforeAndAfterTheArrest) {
  int x = -1, y = -1;
  for (int cx = 0; cx < MAP_SIZE; cx++) {
    for (int cy = 0; cy < MAP_SIZE; cy++) {
      const CellEvent& cell = cell_events[5][cx][cy];
      if (cell.type == CELL_PERSON && cell.c == kTownswomanText) {
        x = cx;
        y = cy;
      }
    }
  }
  ASSERT_GE(x, 0) << "no person of map 5 shows the townswoman's text";
  int side = -1;
  for (int d = 0; d < 4 && side < 0; d++) {
    const int px = x + dir_dx[d], py = y + dir_dy[d];
    if (!TileBlocks(TileAt(5, px, py)) && CellAt(5, px, py).type == CELL_NONE) side = d;
  }
  ASSERT_GE(side, 0) << "she cannot be spoken to from any side";
  map_id = 5;
  pos_x = x + dir_dx[side];
  pos_y = y + dir_dy[side];
  facing = (side + 2) % 4;
  in_town = 1;
  SetMember(0, {1, 18, kFull, 100});

  const uint64_t own = WindowRowsFor(talk_texts[kTownswomanText]);
  for (int done : {0, 1}) {
    event_slots[STEP_SLOT_BASE + 20].done = done;
    EXPECT_EQ(WindowRowsOnTalking(), own) << "arrest done " << done;
  }
}

// Every dialogue line of these scenes: full-width letters only, laid out in
// at most four rows of the message window.
TEST(Story2TextTest, EveryLineFitsTheMessageWindow) {
  const std::vector<SourceLine> lines = StoryLinesInSources("story2_");
  for (const SourceLine& l : lines) {
    char out[STORY_TEXT_MAX_BYTES + 1];
    EXPECT_GE(LayOutStoryText(l.text.c_str(), out, sizeof out), 0) << l.file << ": " << l.text;
  }
  EXPECT_GT(lines.size(), 250u);
}

}  // namespace
}  // namespace story2
