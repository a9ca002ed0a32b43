// The built world cannot trap the player on the main route: a finished
// one-shot event never plays again (also after saving and loading), a scene
// that sets the party down elsewhere and stays on its cell cannot be walked
// back to, and the castle corridor that ends the game is never on the way.
// Nor can the route be walked out of order: the valley gate meets a party
// that has not beaten the rival, and the street arrest cannot be walked around.
//
// The walk search follows the field's rules on the real data: cells whose
// tile blocks and persons stop a step; warps and doors carry the party as
// the step frame does; step cells act as their scenes do at that point of
// the story (gates push back, the sliding floor slides, scenes that move the
// party set it down at their landing, the two scenes that end the game end
// the walk); and the ferryman carries the party over the water.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/field_view.h"
#include "core/save_file.h"
#include "core/state.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"

namespace {

struct Place {
  int map, x, y;
};

bool operator==(Place a, Place b) { return a.map == b.map && a.x == b.x && a.y == b.y; }

std::string Where(Place p) {
  return "map " + std::to_string(p.map) + " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

Place Step(Place p, int dir) { return {p.map, p.x + dir_dx[dir], p.y + dir_dy[dir]}; }

bool OnMaps(Place p) {
  return p.map >= 0 && p.map < MAP_FILE_COUNT && p.x >= 0 && p.y >= 0 && p.x < MAP_SIZE && p.y < MAP_SIZE;
}

// The four cells from which a person standing here can be spoken to.
std::vector<Place> Around(Place p) {
  return {Step(p, DIR_UP), Step(p, DIR_RIGHT), Step(p, DIR_DOWN), Step(p, DIR_LEFT)};
}

constexpr int kTalk = 0, kStep = 1;

int SlotOf(int kind, int id) { return kind == kTalk ? id : STEP_SLOT_BASE + id; }

// ---- the route ---------------------------------------------------------------------

struct VarValue {
  int32_t* var;
  int32_t value;
};

// One stretch of the main route: what the story has reached when it begins
// (events finished on the way here, story variables, cells and tiles that
// scenes changed for the rest of the run), where the party stands, and what
// it must reach next (any one cell of each goal).
struct Stage {
  const char* what;
  Place start;
  std::vector<int> finished;  // event slots newly finished on arrival
  std::vector<VarValue> vars;
  std::vector<std::vector<Place>> goals;
};

std::vector<Stage> MainRoute() {
  const int s = STEP_SLOT_BASE;
  return {
      {"after the prologue", {0, 33, 50}, {}, {}, {{{0, 45, 45}}}},
      {"the heroine joined", {0, 45, 45}, {1}, {}, {{{0, 120, 34}}}},
      {"the thief's ambush", {0, 120, 35}, {s + 0}, {}, {{{0, 175, 26}}}},
      {"the man from Earth", {0, 175, 26}, {}, {{&met_earth_man, 1}}, {{{0, 205, 28}}}},
      {"the rival at the mine", {0, 205, 28}, {3}, {{&mine_rival_beaten, 1}}, {{{0, 131, 90}}}},
      {"set down past the old bridge", {0, 40, 130}, {}, {}, {{{0, 82, 140}}}},
      {"the thief joined", {0, 79, 141}, {s + 2}, {}, {{{0, 100, 140}}}},
      {"the trap field", {0, 100, 140}, {s + 5}, {}, {{{0, 114, 140}}}},
      {"the rival again", {0, 114, 140}, {9}, {}, {{{0, 131, 129}}}},
      {"the thief's home", {0, 131, 130}, {}, {{&thief_arc, 1}}, {{{0, 144, 140}}}},
      {"the thief's account", {0, 144, 140}, {s + 7}, {{&thief_arc, 2}}, {{{0, 172, 140}}}},
      {"the border council", {2, 89, 16}, {}, {}, {{{2, 89, 25}}}},
      {"the border soldier", {2, 89, 25}, {11}, {}, {{{2, 140, 51}}}},
      {"the egg", {2, 140, 51}, {12}, {}, {Around({2, 97, 57}), {{2, 180, 76}}}},
      {"the voice in the ruins", {2, 180, 76}, {10, s + 10}, {}, {{{2, 180, 84}}}},
      {"the prison", {2, 14, 104}, {}, {}, {{{2, 14, 106}}}},
      {"out of the prison", {2, 16, 210}, {}, {}, {{{2, 89, 195}}}},
      {"the rival, third time", {2, 89, 195}, {13}, {}, {{{3, 180, 170}}}},
      {"the hero wakes", {1, 28, 71}, {s + 13}, {}, {{{1, 28, 75}}}},
      {"the mage joined", {2, 20, 195}, {s + 14}, {}, {{{3, 160, 129}}}},
      {"the cave guard", {3, 160, 129}, {14}, {}, {{{3, 159, 108}}}},
      {"the royal cave", {3, 159, 108}, {15}, {{&party_reunited, 1}}, {{{3, 100, 149}}}},
      {"the commander", {3, 100, 149}, {16}, {}, {{{1, 45, 70}}}},
      {"sent to the tower", {1, 45, 70}, {}, {{&stone_quest, 1}}, {{{4, 213, 58}}}},
      {"in the tower", {4, 213, 58}, {}, {{&stone_quest, 2}}, {{{4, 213, 26}}}},
      {"the stone won", {4, 226, 62}, {}, {{&stone_quest, 3}}, {{{1, 45, 70}}}},
      {"the ritual", {1, 45, 70}, {}, {{&stone_quest, 4}}, {{{4, 200, 121}}}},
      {"the castle guard", {4, 200, 121}, {18}, {}, {{{4, 217, 162}}}},
      {"after the villa", {5, 22, 39}, {}, {}, {Around({5, 48, 54})}},
      {"the capital's fields", {5, 65, 104}, {}, {}, {{{5, 140, 112}}}},
      {"the street arrest", {5, 140, 112}, {s + 20}, {}, {{{5, 150, 177}}}},
      {"the resistance leader", {5, 150, 177}, {}, {{&resistance_arc, 1}}, {{{5, 161, 186}, {5, 163, 186}}}},
      {"the underground guard", {5, 161, 186}, {}, {{&resistance_arc, 2}}, {{{5, 212, 26}}}},
      {"the north door", {5, 212, 26}, {20}, {{&resistance_arc, 3}}, {{{5, 150, 177}}}},
      {"the night at the inn", {1, 25, 30}, {}, {{&resistance_arc, 4}}, {{{5, 150, 177}}}},
      {"the last corridor", {1, 220, 100}, {}, {}, {{{1, 220, 90}}}},
  };
}

int StageIndex(const char* what) {
  const std::vector<Stage> route = MainRoute();
  for (size_t i = 0; i < route.size(); i++) {
    if (std::string(route[i].what) == what) return static_cast<int>(i);
  }
  return -1;
}

// ---- the walk search ----------------------------------------------------------------

// The sliding floor remembers a direction: up (as at a new game), right or left.
int MemoryIndex(int dir) { return dir == DIR_RIGHT ? 1 : dir == DIR_LEFT ? 2 : 0; }

class WalkSearch {
 public:
  // house_rooms: interior arrival cell -> the door that leads there (its way back).
  explicit WalkSearch(const std::map<int, Place>& house_rooms)
      : house_rooms_(house_rooms),
        seen_(MAP_FILE_COUNT * MAP_SIZE * MAP_SIZE * 3, 0),
        touched_(MAP_FILE_COUNT * MAP_SIZE * MAP_SIZE, 0) {}

  // Everything the party can stand on or step onto from `from` with the
  // story as the globals hold it now.
  void Run(Place from) {
    Stand(from, 0);
    for (size_t head = 0; head < queue_.size(); head++) {
      const Place p = queue_[head].place;
      const int memory = queue_[head].memory;
      for (int d = 0; d < 4; d++) {
        const Place n = Step(p, d);
        if (!OnMaps(n)) continue;
        const CellEvent e = CellAt(n.map, n.x, n.y);
        if (e.type == CELL_STORY_PERSON) Talk(e.c, memory);
        if (TileBlocks(TileAt(n.map, n.x, n.y)) || e.type == CELL_PERSON || e.type == CELL_STORY_PERSON) continue;
        Enter(n, d, memory, 0);
      }
    }
  }

  bool Touched(Place p) const { return OnMaps(p) && touched_[Cell(p)] != 0; }
  bool TouchedAny(const std::vector<Place>& cells) const {
    for (Place p : cells) {
      if (Touched(p)) return true;
    }
    return false;
  }

 private:
  struct Node {
    Place place;
    int memory;
  };
  static int Cell(Place p) { return (p.map * MAP_SIZE + p.x) * MAP_SIZE + p.y; }

  void Stand(Place p, int memory) {
    if (!OnMaps(p)) return;
    touched_[Cell(p)] = 1;
    char& mark = seen_[Cell(p) * 3 + MemoryIndex(memory)];
    if (mark) return;
    mark = 1;
    queue_.push_back({p, memory});
  }

  // Story persons whose talk carries the party off.
  void Talk(int id, int memory) {
    if (id == 19) Stand({5, 65, 104}, memory);                   // the ferryman
    if (id == 17 && stone_quest == 3) Stand({1, 45, 70}, memory);  // the ritual
  }

  // A step (walked or pushed) ends on p, facing dir.
  void Enter(Place p, int dir, int memory, int depth) {
    if (!OnMaps(p) || depth > 64) return;
    touched_[Cell(p)] = 1;
    if (p.map == INTERIOR_MAP) {
      const auto back = house_rooms_.find(Cell(p));
      if (back != house_rooms_.end()) return Stand(back->second, memory);  // the door's way back
    }
    const CellEvent e = CellAt(p.map, p.x, p.y);
    switch (e.type) {
      case CELL_WARP:
        return Stand({e.a, e.b, e.c}, memory);
      case CELL_DOOR:
        // A house leads to its room; an inn or shop room leads only back to its door.
        if (e.a == BUILDING_HOUSE || e.a == BUILDING_WIDE_HOUSE) return Stand({INTERIOR_MAP, e.b, e.c}, memory);
        return Stand(p, memory);
      case CELL_STEP_EVENT:
        return StepEvent(p, e.a, dir, memory, depth);
      default:
        return Stand(p, memory);
    }
  }

  // What each step scene does with the party. A one-shot scene that has not
  // run yet both sets the party where it leaves it and, run once, leaves
  // its cell as plain ground.
  void StepEvent(Place p, int id, int dir, int memory, int depth) {
    const auto push = [&](int d, int m) { Enter(Step(p, d), d, m, depth + 1); };
    switch (id) {
      case 0:
        Stand({p.map, p.x, p.y + 1}, memory);
        return Stand(p, memory);
      case 1:
        return Stand({p.map, 40, 130}, memory);
      case 2:
        Stand({p.map, p.x - 3, p.y + 1}, memory);
        return Stand(p, memory);
      case 4:
        return mine_rival_beaten < 1 ? push(DIR_RIGHT, memory) : Stand(p, memory);
      case 6:
        return Stand({2, 89, 16}, memory);
      case 7:
        return thief_arc < 1 ? push(DIR_LEFT, memory) : Stand(p, memory);
      case 8:
        return push(DIR_DOWN, memory);
      case 11:
        return Stand({2, 14, 104}, memory);
      case 12:
        return Stand({2, 16, 210}, memory);
      case 13:
        Stand({INTERIOR_MAP, 28, 71}, memory);
        return Stand(p, memory);
      case 14:
        Stand({2, 20, 195}, memory);
        return Stand(p, memory);
      case 15:
        return party_reunited < 1 ? push(DIR_RIGHT, memory) : Stand(p, memory);
      case 16:
        if (dir == DIR_DOWN) {
          const int side = TileAt(p.map, p.x - 1, p.y) == TileAt(p.map, p.x, p.y) ? DIR_LEFT : DIR_RIGHT;
          return push(side, side);
        }
        if (memory == dir) return push(DIR_DOWN, DIR_UP);
        return push(memory, memory);
      case 17:
        return stone_quest < 1 || stone_quest == 3 || stone_quest == 4 ? push(DIR_DOWN, memory) : Stand(p, memory);
      case 18:
        return Stand({p.map, 226, 62}, memory);
      case 19:
        return Stand({5, 22, 39}, memory);
      case 21:
      case 22:
        return;  // the game ends here
      default:
        return Stand(p, memory);  // 5, 10, 20 stay; 3 and 9 are inert
    }
  }

  const std::map<int, Place>& house_rooms_;
  std::vector<char> seen_;     // [cell][slide memory]
  std::vector<char> touched_;  // [cell]: stood on or stepped onto
  std::vector<Node> queue_;
};

// ---- the fixture ---------------------------------------------------------------------

class WorldSoftLock : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(StartKit(), 0);
    LoadGameData();
    cells_.assign(&cell_events[0][0][0], &cell_events[0][0][0] + sizeof cell_events / sizeof(CellEvent));
    tiles_.assign(&tile_map[0][0][0], &tile_map[0][0][0] + sizeof tile_map / sizeof(int32_t));
    std::memcpy(vars_, vars, sizeof vars);
    for (int m = 0; m < MAP_FILE_COUNT; m++) {
      if (m == INTERIOR_MAP) continue;
      for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
          const CellEvent& e = cell_events[m][x][y];
          if (e.type == CELL_DOOR && (e.a == BUILDING_HOUSE || e.a == BUILDING_WIDE_HOUSE)) {
            ASSERT_EQ(house_rooms_.count((INTERIOR_MAP * MAP_SIZE + e.b) * MAP_SIZE + e.c), 0u)
                << "two doors share the room arrival (" << e.b << "," << e.c << ")";
            house_rooms_[(INTERIOR_MAP * MAP_SIZE + e.b) * MAP_SIZE + e.c] = {m, x, y};
          }
        }
      }
    }
  }

  // The world as the data files give it, with the story at the start of a
  // route stage: the events finished on the way removed as their scenes
  // remove them, and the cells and tiles that scenes change for good.
  void ReachStage(int stage) {
    RestoreLoadedWorld();
    const std::vector<Stage> route = MainRoute();
    for (int k = 0; k <= stage; k++) {
      for (int slot : route[k].finished) event_slots[slot].done = 1;
      for (const VarValue& v : route[k].vars) *v.var = v.value;
    }
    RemoveFinishedEvents();
    if (resistance_arc >= 1) {
      // The underground guard steps up into his niche when he is spoken to.
      cell_events[5][162][186].type = CELL_NONE;
      cell_events[5][162][185] = {CELL_PERSON, 21, DIR_DOWN, 86};
    }
    if (stage >= StageIndex("after the villa")) {
      CellEventAt(INN_EXIT_CELL) = {CELL_WARP, 5, 22, 38};
    }
    if (resistance_arc >= 4) {
      CellEventAt(INN_EXIT_CELL) = {CELL_WARP, 5, 148, 93};
    }
    if (stage >= StageIndex("the last corridor")) {
      for (int y = 80; y <= 100; y++) tile_map[INTERIOR_MAP][220][y] = 513;
    }
  }

  void RestoreLoadedWorld() {
    std::memcpy(cell_events, cells_.data(), sizeof cell_events);
    std::memcpy(tile_map, tiles_.data(), sizeof tile_map);
    std::memcpy(vars, vars_, sizeof vars);
  }

  WalkSearch Walk(Place from) const {
    WalkSearch walk(house_rooms_);
    walk.Run(from);
    return walk;
  }

  std::vector<CellEvent> cells_;
  std::vector<int32_t> tiles_;
  int32_t vars_[VAR_COUNT];
  std::map<int, Place> house_rooms_;
};

// ---- (a) finished events stay finished --------------------------------------------------

// Every one-shot event of the route: once its scene has set done and the
// cells of finished events are removed (as the scene or the step frame does),
// its cell is gone and nothing else is; a save written then and read back
// over a freshly loaded world gives the same grid.
TEST_F(WorldSoftLock, FinishedOneShotEventsNeverPlayAgainAlsoAfterALoad) {
  const struct {
    int kind, id;
  } kOneShots[] = {
      {kTalk, 1},  {kTalk, 3},  {kTalk, 9},  {kTalk, 10}, {kTalk, 11}, {kTalk, 12}, {kTalk, 13},
      {kTalk, 14}, {kTalk, 15}, {kTalk, 16}, {kTalk, 18}, {kTalk, 20}, {kStep, 0},  {kStep, 2},
      {kStep, 5},  {kStep, 7},  {kStep, 10}, {kStep, 13}, {kStep, 14}, {kStep, 20},
  };
  const auto cell_is = [](const CellEvent& a, const CellEvent& b) {
    return a.type == b.type && a.a == b.a && a.b == b.b && a.c == b.c;
  };
  for (const auto& event : kOneShots) {
    const int slot = SlotOf(event.kind, event.id);
    SCOPED_TRACE(std::string(event.kind == kTalk ? "talk " : "step ") + std::to_string(event.id));
    RestoreLoadedWorld();
    const EventSlot place = event_slots[slot];
    const Place cell{place.map, place.x, place.y};
    ASSERT_TRUE(OnMaps(cell));
    const CellEvent before = cell_events[cell.map][cell.x][cell.y];
    ASSERT_EQ(before.type, event.kind == kTalk ? CELL_STORY_PERSON : CELL_STEP_EVENT) << Where(cell);
    ASSERT_EQ(event.kind == kTalk ? before.c : before.a, event.id) << Where(cell);

    event_slots[slot].done = 1;
    if (event.kind == kTalk) {
      RemoveFinishedEvents();
    } else {
      RemoveFinishedStepEvents();
    }
    const auto expect_only_this_cell_gone = [&](const char* when) {
      SCOPED_TRACE(when);
      EXPECT_EQ(CellAt(cell.map, cell.x, cell.y).type, CELL_NONE) << Where(cell);
      int changed = 0;
      for (size_t i = 0; i < cells_.size(); i++) changed += !cell_is(cells_[i], (&cell_events[0][0][0])[i]);
      EXPECT_EQ(changed, 1) << "cells that differ from the loaded world";
    };
    expect_only_this_cell_gone("as the scene leaves it");

    map_id = 0;
    pos_x = 33;
    pos_y = 50;
    for (int i = 0; i < PARTY_SIZE; i++) combatants[i].level = 1;
    ASSERT_TRUE(WriteSave());
    LoadGameData();
    ASSERT_EQ(CellAt(cell.map, cell.x, cell.y).type, before.type) << "the world is rebuilt from its files";
    ASSERT_TRUE(ReadSave());
    EXPECT_EQ(event_slots[slot].done, 1);
    expect_only_this_cell_gone("after saving and loading");
  }
}

// ---- the route itself ----------------------------------------------------------------

// The walk search is only worth its answers if the route can be walked with
// it: from where each stretch begins, the next event is reachable.
TEST_F(WorldSoftLock, EveryStretchOfTheRouteReachesItsNextEvent) {
  const std::vector<Stage> route = MainRoute();
  for (size_t k = 0; k < route.size(); k++) {
    SCOPED_TRACE(std::string(route[k].what) + " from " + Where(route[k].start));
    ReachStage(static_cast<int>(k));
    const WalkSearch walk = Walk(route[k].start);
    for (const std::vector<Place>& goal : route[k].goals) {
      EXPECT_TRUE(walk.TouchedAny(goal)) << "toward " << Where(goal[0]);
    }
  }
}

// ---- (b) scenes that move the party and stay ------------------------------------------------

// A step scene that sets the party down elsewhere and keeps its cell would
// play again (the capture, the prison break and the duel would undo the
// story) if the party could walk back onto it: from where it leaves the
// party, and from every later stretch of the route, its cell is out of reach.
TEST_F(WorldSoftLock, ScenesThatMoveThePartyAndStayCannotBeWalkedBackTo) {
  const struct {
    int id;
    Place cell;
    const char* landing_stage;  // the first stretch after the scene
  } kScenes[] = {
      {1, {0, 131, 90}, "set down past the old bridge"},
      {6, {0, 172, 140}, "the border council"},
      {11, {2, 180, 84}, "the prison"},
      {12, {2, 14, 106}, "out of the prison"},
      {18, {4, 213, 26}, "the stone won"},
      {19, {4, 217, 162}, "after the villa"},
  };
  for (const auto& scene : kScenes) {
    SCOPED_TRACE("step " + std::to_string(scene.id));
    ASSERT_EQ(CellAt(scene.cell.map, scene.cell.x, scene.cell.y).type, CELL_STEP_EVENT);
    ASSERT_EQ(CellAt(scene.cell.map, scene.cell.x, scene.cell.y).a, scene.id);
    ASSERT_GE(StageIndex(scene.landing_stage), 0);
  }
  const std::vector<Stage> route = MainRoute();
  for (size_t k = StageIndex("set down past the old bridge"); k < route.size(); k++) {
    ReachStage(static_cast<int>(k));
    const WalkSearch walk = Walk(route[k].start);
    for (const auto& scene : kScenes) {
      if (static_cast<int>(k) < StageIndex(scene.landing_stage)) continue;
      EXPECT_FALSE(walk.Touched(scene.cell)) << "step " << scene.id << " at " << Where(scene.cell)
                                             << " walked back to from " << route[k].what << " at "
                                             << Where(route[k].start);
    }
  }
}

// ---- (c) the castle corridor ----------------------------------------------------------------

// Step 21 ends the game on any arrival. Behind the postern it is a walk the
// player may take, but nothing after it on the route needs it: every place
// the route reaches from the north side on, the underground and the places
// of the final assault, is reached just as well with that cell ending the walk.
TEST_F(WorldSoftLock, TheCastleCorridorTrapIsOffTheRoute) {
  const Place trap{5, 185, 36};
  ASSERT_EQ(CellAt(trap.map, trap.x, trap.y).type, CELL_STEP_EVENT);
  ASSERT_EQ(CellAt(trap.map, trap.x, trap.y).a, 21);
  const std::vector<Stage> route = MainRoute();
  const int first = StageIndex("the underground guard");
  // The places of the route from the north side on, the final assault's included.
  std::vector<Place> later = {{5, 200, 22}, {5, 169, 22}, {5, 231, 27}, {5, 244, 48}, {5, 12, 111}, {5, 98, 109}};
  for (size_t k = first; k < route.size(); k++) {
    later.push_back(route[k].start);
    for (const std::vector<Place>& goal : route[k].goals) later.insert(later.end(), goal.begin(), goal.end());
  }
  for (Place p : later) {
    EXPECT_FALSE(p == trap) << "the route stands on the trap";
  }

  bool trap_walkable = false;
  for (size_t k = first; k < route.size(); k++) {
    SCOPED_TRACE(std::string(route[k].what) + " from " + Where(route[k].start));
    ReachStage(static_cast<int>(k));
    const WalkSearch ending = Walk(route[k].start);
    for (const std::vector<Place>& goal : route[k].goals) {
      EXPECT_TRUE(ending.TouchedAny(goal)) << Where(goal[0]);
    }
    // The same walk with the corridor as plain floor reaches nothing more.
    cell_events[trap.map][trap.x][trap.y].type = CELL_NONE;
    const WalkSearch open = Walk(route[k].start);
    trap_walkable = trap_walkable || open.Touched(trap);
    for (Place p : later) {
      if (open.Touched(p)) {
        EXPECT_TRUE(ending.Touched(p)) << Where(p) << " is reached only over the trap";
      }
    }
  }
  EXPECT_TRUE(trap_walkable) << "the postern corridor should be a walk off the route, not sealed";
}

// ---- (d) the story's order ---------------------------------------------------------------

// Two step cells hold the story in order, and the party meets each before
// what lies behind it. The mine stands open beside the rival, so a party that
// has not beaten him walks into the valley: gate 4 meets it there and turns it
// back east, and nothing west of the gate is reached, the old bridge least of
// all. The resistance leader thanks the party for the officer it beat in the
// street: the arrest waits on the one bridge over the capital's canal, the
// only way south, so a walk that stops at its cell reaches neither the sewer
// stairs nor the leader.
TEST_F(WorldSoftLock, TheStoryCannotBeWalkedOutOfOrder) {
  const struct {
    const char* what;
    Place cell;
    int id;
    const int32_t* played;  // 0 while the party has yet to get past it
    bool stops;             // the walk ends at the cell instead of playing it
    std::vector<const char*> stages;
    std::vector<Place> met, beyond;
  } kHolds[] = {
      {"gate 4", {0, 150, 90}, 4, &mine_rival_beaten, false,
       {"the thief's ambush", "the man from Earth"},
       {{0, 150, 90}},
       {{0, 149, 90}, {0, 131, 90}}},
      {"the street arrest", {5, 140, 112}, 20, &event_slots[STEP_SLOT_BASE + 20].done, true,
       {"after the villa", "the capital's fields"},
       {{5, 140, 111}},
       {{5, 190, 126}, {5, 149, 176}, {5, 150, 177}, {5, 151, 176}}},
  };
  const std::vector<Stage> route = MainRoute();
  for (const auto& hold : kHolds) {
    SCOPED_TRACE(hold.what);
    ASSERT_EQ(CellAt(hold.cell.map, hold.cell.x, hold.cell.y).type, CELL_STEP_EVENT);
    ASSERT_EQ(CellAt(hold.cell.map, hold.cell.x, hold.cell.y).a, hold.id);
    for (const char* what : hold.stages) {
      SCOPED_TRACE(what);
      const int k = StageIndex(what);
      ASSERT_GE(k, 0);
      ReachStage(k);
      ASSERT_EQ(*hold.played, 0);
      if (hold.stops) cell_events[hold.cell.map][hold.cell.x][hold.cell.y].type = CELL_PERSON;
      const WalkSearch walk = Walk(route[k].start);
      for (Place p : hold.met) EXPECT_TRUE(walk.Touched(p)) << "never met at " << Where(p);
      for (Place p : hold.beyond) EXPECT_FALSE(walk.Touched(p)) << "reached beyond it: " << Where(p);
    }
  }
}

}  // namespace
