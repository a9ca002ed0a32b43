// The story's middle scenes, talk events 13..20 and step events 12..21, each
// played in its real place of the world with the window closing (every
// line, walk, fade and wait returns at once; a battle returns at its first
// gauge pass, before any turn). Each row gives the state before and the
// state the scene leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/state.h"
#include "events/story2.h"
#include "kit/kit.h"
#include "tests/story2_world.h"

namespace story2 {
namespace {

// One entry of vars, given by index, and the value it holds.
struct VarState {
  int index, value;
};
// Where a, b or c of a CellState is left at kAny, that field is not compared; only the type is.
constexpr int kAny = -2;
// A cell the scene must leave with this type and, where given, these a, b and c.
struct CellState {
  int map, x, y, type, a = kAny, b = kAny, c = kAny;
};
// A tile id the scene must leave at this map cell.
struct TileState {
  int map, x, y, tile;
};

// Used both for the state a scene starts from and for the one it must leave. Coins, helpers and
// uses default to zero. Only the vars listed are set or checked. Themes are compared as a whole
// set, so an empty set in after means no theme may still be playing.
struct PartyState {
  int map, x, y, facing, in_town;
  MemberState members[PARTY_SIZE];
  int coins = 0;
  int helpers[HELPER_SLOTS] = {};
  int uses[HELPER_SLOTS] = {};
  std::vector<VarState> vars = {};
  std::set<int> themes = {};
};

// One scene row: its name, the scene function, the two states, the cells and tiles to check, and
// the scene mode it must leave (the field unless given).
struct SceneCase {
  const char* name;
  void (*scene)();
  PartyState before;
  PartyState after;
  std::vector<CellState> cells = {};
  std::vector<TileState> tiles = {};
  int scene_after = SCENE_FIELD;
};

// Fields are active, level, hp and exp_to_next, as the test compares them.
constexpr MemberState kOut{0, 1, 0, 0};  // a member who never joined

// Members 1 and 2 active, the hero away, member 3 never joined.
const MemberState kDuo[PARTY_SIZE] = {{0, 12, 8, 100}, {1, 7, 9, 60}, {1, 6, 3, 150}, kOut};
// Only the hero and member 3 active.
const MemberState kHeroAndMage[PARTY_SIZE] = {{1, 11, 30, 80}, {0, 8, 10, 90}, {0, 9, 12, 70}, {1, 11, 25, 60}};
// All four active; member 2 at full hp.
const MemberState kAll[PARTY_SIZE] = {{1, 14, 33, 20}, {1, 13, 31, 40}, {1, 13, kFull, 10}, {1, 13, 12, 70}};

// Fills only place, facing, in_town and the members; coins, helpers, vars and themes keep their
// defaults.
PartyState Party(int map, int x, int y, int facing, int in_town, const MemberState (&m)[PARTY_SIZE]) {
  return {map, x, y, facing, in_town, {m[0], m[1], m[2], m[3]}};
}
// Takes the party by value, so one Party call can serve as the base for both a before and an
// after.
PartyState With(PartyState p, std::vector<VarState> vars, std::set<int> themes = {}) {
  p.vars = std::move(vars);
  p.themes = std::move(themes);
  return p;
}

// The rows are built once, when the suite is set up. Done(n) gives the var index of slot n's done
// flag, so a row can expect it.
std::vector<SceneCase> Cases() {
  // The battle returns before its rescue: the thief joins all the same.
  const MemberState heroine_back[PARTY_SIZE] = {{1, 11, 30, 80}, {1, 8, 10, 90}, {1, 9, 12, 70}, {1, 11, 25, 60}};
  // Step 12 ends with member 2 at full hp; before it they had 3.
  const MemberState thief_freed[PARTY_SIZE] = {{0, 12, 8, 100}, {1, 7, 9, 60}, {1, 6, kFull, 150}, kOut};
  // After the split only the hero is active, and every member is at full hp.
  const MemberState hero_wakes[PARTY_SIZE] = {{1, 12, kFull, 100}, {0, 7, kFull, 60}, {0, 6, kFull, 150}, kOut};
  const MemberState hero_alone[PARTY_SIZE] = {{1, 12, 20, 100}, {0, 7, kFull, 60}, {0, 6, kFull, 150}, kOut};
  // Member 3 comes in at level 10 with exp_to_next 300.
  const MemberState mage_joined[PARTY_SIZE] = {{1, 12, 20, 100}, {0, 7, kFull, 60}, {0, 6, kFull, 150}, {1, 10, kFull, 300}};

  std::vector<SceneCase> cases = {
      {"talk 13, the rival", RunTalkEvent13, Party(2, 89, 195, DIR_RIGHT, 0, kDuo),
       With(Party(2, 89, 195, DIR_RIGHT, 0, kDuo), {{Done(13), 1}}), {{2, 90, 195, CELL_NONE}}},
      {"talk 14, the cave guard", RunTalkEvent14, Party(3, 160, 129, DIR_UP, 0, kHeroAndMage),
       With(Party(3, 160, 129, DIR_UP, 0, kHeroAndMage), {{Done(14), 1}}), {{3, 160, 128, CELL_NONE}}},
      {"talk 15, the royal cave", RunTalkEvent15,
       With(Party(3, 159, 108, DIR_LEFT, 0, kHeroAndMage), {{24, 40}}),
       With(Party(3, 159, 108, DIR_UP, 0, heroine_back),
            {{24, 40}, {25, 1}, {27, 0}, {Done(15), 1}}),
       {{3, 158, 108, CELL_NONE}, {3, 159, 106, CELL_NONE}, {3, 159, 105, CELL_NONE}},
       {{3, 160, 108, 101}, {3, 160, 109, 101}}},
      {"talk 16, the commander", RunTalkEvent16, Party(3, 100, 149, DIR_DOWN, 0, kAll),
       With(Party(3, 100, 149, DIR_DOWN, 0, kAll), {{Done(16), 1}}),
       {{3, 100, 150, CELL_NONE}, {3, 100, 152, CELL_NONE}, {3, 100, 148, CELL_NONE}, {3, 100, 146, CELL_NONE}}},
      {"talk 17, the chief's first talk", RunTalkEvent17, Party(1, 45, 70, DIR_RIGHT, 1, kAll),
       With(Party(1, 45, 70, DIR_RIGHT, 1, kAll), {{28, 1}, {Done(17), 0}}),
       {{1, 46, 70, CELL_STORY_PERSON, 14, DIR_LEFT, 17}}},
      {"talk 17, on the way to the tower", RunTalkEvent17,
       With(Party(1, 45, 70, DIR_RIGHT, 1, kAll), {{28, 2}}),
       With(Party(1, 45, 70, DIR_RIGHT, 1, kAll), {{28, 2}}), {{1, 46, 70, CELL_STORY_PERSON, 14, DIR_LEFT}}},
      {"talk 17, the ritual", RunTalkEvent17, With(Party(1, 45, 70, DIR_RIGHT, 1, kAll), {{28, 3}}),
       With(Party(1, 45, 70, DIR_DOWN, 1, kAll), {{28, 4}, {Done(17), 0}}),
       {{1, 45, 72, CELL_NONE}, {1, 46, 70, CELL_STORY_PERSON, 14, DIR_LEFT}}},
      {"talk 18, before the ritual", RunTalkEvent18, With(Party(4, 200, 121, DIR_DOWN, 0, kAll), {{28, 3}}),
       With(Party(4, 200, 121, DIR_DOWN, 0, kAll), {{28, 3}, {Done(18), 0}}),
       {{4, 200, 122, CELL_STORY_PERSON, 18}}},
      {"talk 18, after the ritual", RunTalkEvent18, With(Party(4, 200, 121, DIR_DOWN, 0, kAll), {{28, 4}}),
       With(Party(4, 200, 121, DIR_DOWN, 0, kAll), {{28, 4}, {Done(18), 1}}), {{4, 200, 122, CELL_NONE}}},
      {"talk 19, the ferryman", RunTalkEvent19, With(Party(5, 47, 54, DIR_RIGHT, 1, kAll), {}, {MUSIC_TOWN}),
       With(Party(5, 65, 104, DIR_RIGHT, 0, kAll), {{Done(19), 0}}, {MUSIC_TOWN}),
       {{5, 48, 54, CELL_STORY_PERSON, 12}}},
      {"talk 20, the north door", RunTalkEvent20, With(Party(5, 212, 26, DIR_DOWN, 0, kAll), {{30, 2}}),
       With(Party(5, 212, 26, DIR_DOWN, 0, kAll), {{30, 3}, {Done(20), 1}}), {{5, 212, 27, CELL_NONE}}},
      {"step 12, the prison", RunStepEvent12, With(Party(2, 14, 106, DIR_DOWN, 1, kDuo), {}, {MUSIC_TOWN}),
       With(Party(2, 16, 210, DIR_UP, 0, thief_freed), {{Done(STEP_SLOT_BASE + 12), 0}}, {MUSIC_FIELD_ALT}),
       {{2, 14, 104, CELL_NONE}, {2, 14, 102, CELL_PERSON, 2, DIR_DOWN}, {2, 14, 106, CELL_STEP_EVENT, 12}}},
      {"step 14, the mage joins", RunStepEvent14, Party(1, 28, 75, DIR_DOWN, 1, hero_alone),
       With(Party(2, 20, 195, DIR_UP, 0, mage_joined), {{Done(STEP_SLOT_BASE + 14), 1}}, {MUSIC_FIELD}),
       {{1, 28, 75, CELL_NONE}, {1, 28, 73, CELL_NONE}}},
      {"step 18, the tower top", RunStepEvent18, With(Party(4, 213, 26, DIR_UP, 0, kAll), {{28, 2}}),
       With(Party(4, 226, 62, DIR_UP, 0, kAll), {{28, 3}, {Done(STEP_SLOT_BASE + 18), 0}}),
       {{4, 212, 24, CELL_NONE}, {4, 214, 24, CELL_NONE}, {4, 210, 23, CELL_NONE}, {4, 216, 23, CELL_NONE},
        {4, 213, 26, CELL_STEP_EVENT, 18}}},
      {"step 19, the villa", RunStepEvent19, With(Party(4, 217, 162, DIR_UP, 0, kAll), {}, {MUSIC_FIELD}),
       With(Party(5, 22, 39, DIR_DOWN, 0, kAll), {{29, 0}, {Done(STEP_SLOT_BASE + 19), 0}}, {MUSIC_FIELD}),
       {{4, 217, 162, CELL_STEP_EVENT, 19},
        {4, 217, 163, CELL_PERSON, 1, DIR_UP},
        {4, 220, 148, CELL_PERSON, 7, DIR_DOWN},
        {4, 217, 147, CELL_NONE}, {4, 217, 148, CELL_NONE}, {4, 217, 149, CELL_NONE},
        {4, 217, 150, CELL_NONE}, {4, 220, 150, CELL_NONE},
        {1, 25, 32, CELL_NONE},
        {INN_EXIT_CELL.map, INN_EXIT_CELL.x, INN_EXIT_CELL.y, CELL_WARP, 5, 22, 38}}},
      {"step 20, the arrest", RunStepEvent20, Party(5, 140, 112, DIR_DOWN, 1, kAll),
       With(Party(5, 140, 112, DIR_DOWN, 1, kAll), {{Done(STEP_SLOT_BASE + 20), 1}}),
       {{5, 140, 112, CELL_NONE}, {5, 140, 115, CELL_NONE}, {5, 139, 115, CELL_PERSON, 13}}},
  };

  // Step 13 splits the party: coins put aside, helper slots 0..2 emptied
  // with their uses kept, and the story goes on with the hero alone.
  SceneCase patrol{"step 13, the patrol", RunStepEvent13,
                   With(Party(3, 180, 170, DIR_UP, 0, kDuo), {{24, 0}}, {MUSIC_FIELD_ALT}),
                   With(Party(INTERIOR_MAP, 28, 71, DIR_DOWN, 0, hero_wakes), {{24, 55}, {Done(STEP_SLOT_BASE + 13), 1}}),
                   {{3, 180, 170, CELL_NONE}, {3, 186, 169, CELL_NONE}, {3, 185, 171, CELL_NONE},
                    {3, 187, 171, CELL_NONE}, {3, 187, 170, CELL_NONE}}};
  // The 55 coins go into var 24, which the row expects to go from 0 to 55, and the party is left
  // with none.
  patrol.before.coins = 55;
  patrol.after.coins = 0;
  const int helpers[HELPER_SLOTS] = {3, 5, 2, 10}, uses[HELPER_SLOTS] = {4, 3, 2, 1};
  // Arrays cannot be assigned, so the helper rows are copied in.
  std::memcpy(patrol.before.helpers, helpers, sizeof helpers);
  std::memcpy(patrol.before.uses, uses, sizeof uses);
  // Slots 0..2 emptied and slot 3 kept; the uses stay as they were in all four slots.
  const int emptied[HELPER_SLOTS] = {0, 0, 0, 10};
  std::memcpy(patrol.after.helpers, emptied, sizeof emptied);
  std::memcpy(patrol.after.uses, uses, sizeof uses);
  // Pushed only after its coins and helpers are filled in, since the vector holds a copy.
  cases.push_back(patrol);

  // The royal cave gives back the coins the split put aside.
  cases[2].before.coins = 7;
  // cases[2] is talk 15 only by its place in the list above, so moving rows breaks this. Its var
  // 24 holds 40, so the 7 coins become 47, and var 24 keeps its 40.
  cases[2].after.coins = 47;

  // Gates and the tower's entrance: they push the party back or let it pass.
  auto gate = [](const char* name, void (*scene)(), int map, int x, int y, int entry, int var, int value,
                 int value_after, int facing_after, int scene_after) {
    // The party starts facing entry on a plain gate row with everyone in and var at value. It must
    // end on the same cell facing facing_after, with var at value_after.
    SceneCase c{name, scene, With(Party(map, x, y, entry, 0, kAll), {{var, value}}),
                With(Party(map, x, y, facing_after, 0, kAll), {{var, value_after}})};
    // SCENE_STEP is given for a push back and SCENE_FIELD where the party passes.
    c.scene_after = scene_after;
    return c;
  };
  // Gate 15 is entered moving left and pushes right; the tower's entrance is
  // entered moving up and pushes down.
  cases.push_back(gate("step 15, heroine not back", RunStepEvent15, 3, 131, 110, DIR_LEFT, 25, 0, 0, DIR_RIGHT, SCENE_STEP));
  cases.push_back(gate("step 15, heroine back", RunStepEvent15, 3, 131, 110, DIR_LEFT, 25, 1, 1, DIR_LEFT, SCENE_FIELD));
  cases.push_back(gate("step 17, chief not met", RunStepEvent17, 4, 213, 58, DIR_UP, 28, 0, 0, DIR_DOWN, SCENE_STEP));
  // Passing while sent for the stone moves var 28 from 1 to 2; every other value of var 28 stays.
  cases.push_back(gate("step 17, sent for the stone", RunStepEvent17, 4, 213, 58, DIR_UP, 28, 1, 2, DIR_UP, SCENE_FIELD));
  cases.push_back(gate("step 17, in the tower", RunStepEvent17, 4, 213, 58, DIR_UP, 28, 2, 2, DIR_UP, SCENE_FIELD));
  cases.push_back(gate("step 17, stone won", RunStepEvent17, 4, 213, 58, DIR_UP, 28, 3, 3, DIR_DOWN, SCENE_STEP));
  cases.push_back(gate("step 17, ritual done", RunStepEvent17, 4, 213, 58, DIR_UP, 28, 4, 4, DIR_DOWN, SCENE_STEP));
  return cases;
}

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class Story2ScenesTest : public StoryWorldTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(Story2ScenesTest, LeavesTheStateItsSceneMakes) {
  const SceneCase& c = GetParam();
  const PartyState& b = c.before;
  // The world comes from StoryWorldTest; each named global is then set from the row.
  map_id = b.map;
  pos_x = b.x;
  pos_y = b.y;
  facing = b.facing;
  in_town = b.in_town;
  for (int i = 0; i < PARTY_SIZE; i++) SetMember(i, b.members[i]);
  coins = b.coins;
  for (int s = 0; s < HELPER_SLOTS; s++) {
    helper_slots[s] = b.helpers[s];
    helper_uses[s] = b.uses[s];
  }
  // Vars are written after coins and helpers, and vars[1] is coins, so a row listing an index that
  // holds a named value overrides it.
  for (const VarState& v : b.vars) vars[v.index] = v.value;
  // Only the row's themes are playing when the scene starts, so the themes left after it come from
  // the scene.
  StartThemes(b.themes);
  CloseWindow();

  c.scene();

  const PartyState& a = c.after;
  EXPECT_EQ(map_id, a.map);
  EXPECT_EQ(pos_x, a.x);
  EXPECT_EQ(pos_y, a.y);
  EXPECT_EQ(facing, a.facing);
  EXPECT_EQ(in_town, a.in_town);
  // Scene is the game's mode when the scene returns, such as SCENE_STEP after a gate has pushed
  // the party back.
  EXPECT_EQ(scene, c.scene_after);
  for (int i = 0; i < PARTY_SIZE; i++) {
    SCOPED_TRACE("member " + std::to_string(i));
    const Combatant& m = combatants[i];
    EXPECT_EQ(m.active, a.members[i].active);
    EXPECT_EQ(m.level, a.members[i].level);
    // kFull is compared with max_hp after the scene, since a level change can move max_hp.
    EXPECT_EQ(m.hp, a.members[i].hp == kFull ? m.max_hp : a.members[i].hp);
    EXPECT_EQ(m.exp_to_next, a.members[i].exp);
  }
  EXPECT_EQ(coins, a.coins);
  for (int s = 0; s < HELPER_SLOTS; s++) {
    EXPECT_EQ(helper_slots[s], a.helpers[s]) << "helper slot " << s;
    EXPECT_EQ(helper_uses[s], a.uses[s]) << "helper uses " << s;
  }
  for (const VarState& v : a.vars) EXPECT_EQ(vars[v.index], v.value) << "vars[" << v.index << "]";
  for (const CellState& e : c.cells) {
    const CellEvent& cell = cell_events[e.map][e.x][e.y];
    // Every failure below names the cell it is about.
    SCOPED_TRACE("cell map " + std::to_string(e.map) + " (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ")");
    EXPECT_EQ(cell.type, e.type);
    if (e.a != kAny) {
      EXPECT_EQ(cell.a, e.a);
    }
    if (e.b != kAny) {
      EXPECT_EQ(cell.b, e.b);
    }
    if (e.c != kAny) {
      EXPECT_EQ(cell.c, e.c);
    }
  }
  for (const TileState& t : c.tiles) {
    EXPECT_EQ(tile_map[t.map][t.x][t.y], t.tile) << "tile map " << t.map << " (" << t.x << ", " << t.y << ")";
  }
  // The scene must start and stop themes exactly as the row says.
  EXPECT_EQ(PlayingThemes(), a.themes);
}

INSTANTIATE_TEST_SUITE_P(Story2, Story2ScenesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                           // Test names keep letters and digits. Any run of other characters
                           // becomes one underscore, none at the start, and trailing ones are
                           // dropped, so "talk 13, the rival" becomes talk_13_the_rival. Rows must
                           // stay distinct after this, as gtest refuses duplicate names.
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; p++) {
                             if ((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')) name += *p;
                             else if (*p >= 'A' && *p <= 'Z') name += *p;
                             else if (!name.empty() && name.back() != '_') name += '_';
                           }
                           while (!name.empty() && name.back() == '_') name.pop_back();
                           return name;
                         });

}  // namespace
}  // namespace story2
