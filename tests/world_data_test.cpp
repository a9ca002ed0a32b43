// The built world: the data files that content_tool makes from content/world/
// load cleanly and honour every fixed place and fact the story's scenes use.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/content_texts.h"
#include "core/data_files.h"
#include "core/load_error.h"
#include "core/sjis.h"
#include "core/state.h"
#include "tests/support/game_fixture.h"

namespace {

struct Cell {
  int map, x, y;
};

std::string Where(Cell c) {
  return "map " + std::to_string(c.map) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

bool Blocks(Cell c) { return tile_blocks[tile_map[c.map][c.x][c.y]] != 0; }
bool NearEdge(Cell c) { return c.x < 8 || c.y < 8 || c.x > 247 || c.y > 247; }
const CellEvent& At(Cell c) { return cell_events[c.map][c.x][c.y]; }

class WorldDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    const std::string data = std::string(SULVANETH_BUILD_DIR) + "/data/";
    char name[32];
    for (int m = 0; m < MAP_FILE_COUNT; m++) {
      std::snprintf(name, sizeof name, "map%02d.dat", m);
      ASSERT_TRUE(LoadTileMap((data + name).c_str(), m)) << load_error;
      std::snprintf(name, sizeof name, "map%02den.dat", m);
      ASSERT_TRUE(LoadLineups((data + name).c_str(), m)) << load_error;
    }
    ASSERT_TRUE(LoadObstacles((data + "obstacle.dat").c_str())) << load_error;
    ASSERT_TRUE(LoadLevelTable((data + "status.dat").c_str())) << load_error;
    ASSERT_TRUE(LoadEnemyTable((data + "enemy.dat").c_str())) << load_error;
    ASSERT_TRUE(LoadMapEvents((data + "event.dat").c_str())) << load_error;
    PatchChestTiles();
    WriteFixedLineups();
  }

  // Every cell reachable on foot from `from` over tiles that do not block,
  // through warps (but not into the interiors, whose ways out are re-aimed
  // as the party goes in), never entering `wall`; with `around_events`,
  // never entering a step cell or a plain person's cell either.
  std::vector<std::vector<char>> Reach(std::vector<Cell> from, Cell wall = {-1, 0, 0},
                                       bool around_events = false) const {
    std::vector<std::vector<char>> seen(MAP_FILE_COUNT, std::vector<char>(MAP_SIZE * MAP_SIZE, 0));
    std::deque<Cell> queue;
    auto visit = [&](Cell c) {
      char& mark = seen[c.map][c.y * MAP_SIZE + c.x];
      if (mark || Blocks(c) || (c.map == wall.map && c.x == wall.x && c.y == wall.y)) return;
      if (around_events && (At(c).type == CELL_STEP_EVENT || At(c).type == CELL_PERSON)) return;
      mark = 1;
      queue.push_back(c);
    };
    for (Cell c : from) visit(c);
    while (!queue.empty()) {
      const Cell c = queue.front();
      queue.pop_front();
      const CellEvent& e = At(c);
      if (e.type == CELL_WARP && e.a != INTERIOR_MAP) visit({e.a, e.b, e.c});
      for (int d = 0; d < 4; d++) {
        const Cell n{c.map, c.x + dir_dx[d], c.y + dir_dy[d]};
        if (n.x >= 0 && n.y >= 0 && n.x < MAP_SIZE && n.y < MAP_SIZE) visit(n);
      }
    }
    return seen;
  }
  static bool Reached(const std::vector<std::vector<char>>& seen, Cell c) {
    return seen[c.map][c.y * MAP_SIZE + c.x] != 0;
  }
};

// Cells where the party stands, lands or is shown by a scene.
TEST_F(WorldDataTest, FixedPlacesAreStandableAndAwayFromTheEdges) {
  const struct {
    const char* what;
    Cell cell;
  } kPlaces[] = {
      {"new-game start", {0, 85, 34}},          {"end of the prologue", {0, 33, 50}},
      {"set down by step 1", {0, 40, 130}},     {"left by step 0", {0, 120, 35}},
      {"left by step 2", {0, 79, 141}},         {"shared stage", {0, 160, 230}},
      {"staff roll 1", {0, 41, 147}},           {"inn arrival", {1, 27, 33}},
      {"shop arrival", {1, 12, 34}},            {"inn night, party", {1, 25, 30}},
      {"inn night, heroine", {1, 25, 32}},      {"castle scenes", {1, 40, 33}},
      {"classroom", {1, 8, 9}},                 {"school roof", {1, 22, 11}},
      {"the hero wakes", {1, 28, 71}},          {"chief's room", {1, 45, 70}},
      {"ritual, heroine", {1, 45, 72}},         {"border landing", {2, 89, 16}},
      {"prison", {2, 14, 104}},                 {"after the prison", {2, 16, 210}},
      {"after the mage joins", {2, 20, 195}},   {"capture plaza", {2, 180, 94}},
      {"staff roll 2 and 3", {2, 54, 176}},     {"royal cave, talk 15", {3, 159, 108}},
      {"staff roll 4", {3, 93, 218}},           {"flashback", {4, 48, 105}},
      {"outside the tower", {4, 226, 62}},      {"duel place", {4, 217, 150}},
      {"passage landing", {5, 65, 104}},        {"resistance inn door", {5, 148, 93}},
      {"after the villa", {5, 22, 39}},         {"assault A", {5, 169, 22}},
      {"assault B", {5, 231, 27}},              {"assault C", {5, 244, 48}},
      {"assault D", {5, 12, 111}},              {"throne room", {5, 98, 109}},
      {"celebration", {5, 169, 75}},            {"farewell", {5, 59, 48}},
      {"staff roll 5", {5, 189, 24}},
  };
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(std::string(place.what) + " at " + Where(place.cell));
    EXPECT_FALSE(NearEdge(place.cell));
    EXPECT_FALSE(Blocks(place.cell));
  }
}

TEST_F(WorldDataTest, InnAndShopRoomsHaveTheirExitWarps) {
  for (Cell exit : {Cell{1, 27, 34}, Cell{1, 12, 35}}) {
    SCOPED_TRACE(Where(exit));
    EXPECT_EQ(At(exit).type, CELL_WARP);
    EXPECT_FALSE(Blocks(exit));
    EXPECT_FALSE(Blocks({1, exit.x, exit.y - 1})) << "the arrival cell above the exit";
  }
}

// The interiors map holds every room, parted by the dark wall top that fills
// the map between them. Wherever the party stands in a room, walking from a
// door or from where a scene sets it down, or only shown there by a scene,
// the view (7 cells each side) shows no cell of another room.
TEST_F(WorldDataTest, NoRoomShowsAnotherRoomInTheView) {
  constexpr int kGap = 412;  // the wall top between the rooms
  constexpr int kReach = 7;
  for (int y = 80; y <= 100; y++) tile_map[INTERIOR_MAP][220][y] = 513;  // the corridor as the assault opens it

  // Rooms: the 8-connected blocks of cells that are not the gap.
  std::vector<int> room(MAP_SIZE * MAP_SIZE, -1);
  const auto room_of = [&room](int x, int y) -> int& { return room[y * MAP_SIZE + x]; };
  int rooms = 0;
  for (int x = 0; x < MAP_SIZE; x++) {
    for (int y = 0; y < MAP_SIZE; y++) {
      if (tile_map[INTERIOR_MAP][x][y] == kGap || room_of(x, y) >= 0) continue;
      std::vector<Cell> stack{{INTERIOR_MAP, x, y}};
      room_of(x, y) = rooms;
      while (!stack.empty()) {
        const Cell c = stack.back();
        stack.pop_back();
        for (int dx = -1; dx <= 1; dx++) {
          for (int dy = -1; dy <= 1; dy++) {
            const int nx = c.x + dx, ny = c.y + dy;
            if (nx < 0 || ny < 0 || nx >= MAP_SIZE || ny >= MAP_SIZE) continue;
            if (tile_map[INTERIOR_MAP][nx][ny] == kGap || room_of(nx, ny) >= 0) continue;
            room_of(nx, ny) = rooms;
            stack.push_back({INTERIOR_MAP, nx, ny});
          }
        }
      }
      rooms++;
    }
  }

  struct Entry {
    std::string what;
    Cell cell;
    bool walks;  // the party walks on from here; else a scene only shows it here
  };
  std::vector<Entry> entries = {
      {"inn door", {INTERIOR_MAP, INN_EXIT_CELL.x, INN_EXIT_CELL.y - 1}, true},
      {"shop door", {INTERIOR_MAP, SHOP_EXIT_CELL.x, SHOP_EXIT_CELL.y - 1}, true},
      {"inn night", {INTERIOR_MAP, 25, 30}, true},
      {"the hero wakes", {INTERIOR_MAP, 28, 71}, true},
      {"after the ritual", {INTERIOR_MAP, 45, 70}, true},
      {"the last corridor", {INTERIOR_MAP, 220, 100}, true},
      {"castle scenes", {INTERIOR_MAP, 40, 33}, false},
      {"classroom", {INTERIOR_MAP, 8, 9}, false},
      {"school roof", {INTERIOR_MAP, 22, 11}, false},
  };
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        const CellEvent& e = cell_events[m][x][y];
        if (m != INTERIOR_MAP && e.type == CELL_DOOR && (e.a == BUILDING_HOUSE || e.a == BUILDING_WIDE_HOUSE)) {
          entries.push_back({"house door " + Where({m, x, y}), {INTERIOR_MAP, e.b, e.c}, true});
        }
      }
    }
  }

  // The cells each entry's party can stand on, and the room they lie in.
  std::vector<std::vector<char>> stands;
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.what + " at " + Where(entry.cell));
    const int own = room_of(entry.cell.x, entry.cell.y);
    ASSERT_GE(own, 0) << "the party stands in no room";
    std::vector<char> seen(MAP_SIZE * MAP_SIZE, 0);
    std::deque<Cell> queue{entry.cell};
    seen[entry.cell.y * MAP_SIZE + entry.cell.x] = 1;
    int faults = 0;
    while (!queue.empty()) {
      const Cell c = queue.front();
      queue.pop_front();
      for (int x = c.x - kReach; x <= c.x + kReach; x++) {
        for (int y = c.y - kReach; y <= c.y + kReach; y++) {
          const int other = x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE ? -1 : room_of(x, y);
          if (other >= 0 && other != own && faults++ == 0) {
            ADD_FAILURE() << "from " << Where(c) << " the view shows " << Where({INTERIOR_MAP, x, y})
                          << " of another room";
          }
        }
      }
      if (!entry.walks) continue;
      for (int d = 0; d < 4; d++) {
        const Cell n{INTERIOR_MAP, c.x + dir_dx[d], c.y + dir_dy[d]};
        char& mark = seen[n.y * MAP_SIZE + n.x];
        if (mark || Blocks(n)) continue;
        mark = 1;
        queue.push_back(n);
      }
    }
    stands.push_back(std::move(seen));
  }
  // Two places in one room share their floor: rooms that touch would be one
  // block of cells and hide each other from the check above.
  for (size_t i = 0; i < entries.size(); i++) {
    for (size_t j = i + 1; j < entries.size(); j++) {
      const Cell a = entries[i].cell, b = entries[j].cell;
      if (room_of(a.x, a.y) != room_of(b.x, b.y)) continue;
      bool shared = false;
      for (size_t k = 0; k < stands[i].size() && !shared; k++) shared = stands[i][k] && stands[j][k];
      EXPECT_TRUE(shared) << entries[i].what << " and " << entries[j].what << " lie in rooms that touch";
    }
  }
}

// Signs and every other upright thing stop the party: it never stands on a
// sign and hides it.
TEST_F(WorldDataTest, SignsAndUprightThingsBlock) {
  const struct {
    const char* what;
    int tiles[8];
  } kUpright[] = {
      {"signs", {39, 642, 678, 681}},
      {"wells", {50, 615, 663}},
      {"statues", {65, 216, 307, 515, 522, 665, 679, 711}},
      {"posts, lamps and pillars", {54, 114, 210, 616, 641, 675, 739, 816}},
      {"graves and runestones", {53, 67, 133, 316, 319, 656, 683, 706}},
  };
  for (const auto& kind : kUpright) {
    for (int tile : kind.tiles) {
      if (tile == 0) continue;  // the end of a short row
      EXPECT_NE(tile_blocks[tile], 0) << kind.what << ": tile " << tile;
    }
  }
  int signs = 0;
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        if (cell_events[m][x][y].type != CELL_SIGN) continue;
        signs++;
        EXPECT_TRUE(Blocks({m, x, y})) << "the sign at " << Where({m, x, y});
      }
    }
  }
  EXPECT_GT(signs, 10);
}

// The first region has both kinds of warp the map events can make: stairs
// that lead to each other and a pad with no way back.
TEST_F(WorldDataTest, TheFirstRegionHasAWarpPairAndAOneWayPad) {
  int pair_ends = 0, pads = 0;
  for (int x = 0; x < MAP_SIZE; x++) {
    for (int y = 0; y < MAP_SIZE; y++) {
      const CellEvent c = cell_events[0][x][y];
      if (c.type != CELL_WARP) continue;
      const int t = tile_map[0][x][y];
      if ((t == 686 || t == 687) && cell_events[c.a][c.b][c.c].type == CELL_WARP) {
        const CellEvent back = cell_events[c.a][c.b][c.c];
        pair_ends += back.a == 0 && back.b == x && back.c == y;
      }
      pads += t == 505;
    }
  }
  EXPECT_GE(pair_ends, 2);
  EXPECT_GE(pads, 1);
}

TEST_F(WorldDataTest, EveryWarpLandsOnAWalkableCellAwayFromTheEdges) {
  int warps = 0;
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        const CellEvent& e = cell_events[m][x][y];
        if (e.type != CELL_WARP && !(e.type == CELL_DOOR && (e.a == BUILDING_HOUSE || e.a == BUILDING_WIDE_HOUSE))) {
          continue;
        }
        const Cell to = e.type == CELL_WARP ? Cell{e.a, e.b, e.c} : Cell{INTERIOR_MAP, e.b, e.c};
        SCOPED_TRACE("from " + Where({m, x, y}) + " to " + Where(to));
        ASSERT_LT(to.map, MAP_FILE_COUNT);
        EXPECT_FALSE(NearEdge(to));
        EXPECT_FALSE(Blocks(to));
        EXPECT_FALSE(Blocks({m, x, y})) << "the warp's own cell";
        warps++;
      }
    }
  }
  EXPECT_GT(warps, 20);
}

// Sides: a scene that writes facings next to the party needs its story person
// spoken to from one side: from that talking cell the party cannot walk to
// the other three neighbours without passing the person.
TEST_F(WorldDataTest, StoryPersonsStandWhereTheirScenesExpect) {
  const struct {
    int talk;
    Cell cell;
    int sprite;
    int spoken_from;  // the direction from the person to the party's cell, or -1
  } kPersons[] = {
      {1, {0, 46, 45}, 1, DIR_LEFT},      {3, {0, 205, 29}, 5, -1},        {5, {1, 24, 27}, 16, DIR_DOWN},
      {6, {1, 12, 30}, 17, DIR_DOWN},     {7, {0, 176, 26}, 14, DIR_LEFT}, {9, {0, 115, 140}, 5, -1},
      {10, {2, 97, 57}, 17, -1},          {11, {2, 89, 26}, 18, DIR_UP},   {12, {2, 140, 50}, 11, DIR_DOWN},
      {13, {2, 90, 195}, 5, -1},          {14, {3, 160, 128}, 18, -1},     {15, {3, 158, 108}, 14, DIR_RIGHT},
      {16, {3, 100, 150}, 9, DIR_UP},     {17, {1, 46, 70}, 14, DIR_LEFT}, {18, {4, 200, 122}, 18, -1},
      {19, {5, 48, 54}, 12, -1},          {20, {5, 212, 27}, 18, -1},      {21, {5, 150, 176}, 20, DIR_DOWN},
      {22, {5, 162, 186}, 21, -1},
  };
  for (const auto& p : kPersons) {
    SCOPED_TRACE("talk " + std::to_string(p.talk) + " at " + Where(p.cell));
    EXPECT_EQ(At(p.cell).type, CELL_STORY_PERSON);
    EXPECT_EQ(At(p.cell).c, p.talk);
    EXPECT_EQ(At(p.cell).a, p.sprite);
    EXPECT_EQ(event_slots[p.talk].map, p.cell.map);
    EXPECT_EQ(event_slots[p.talk].x, p.cell.x);
    EXPECT_EQ(event_slots[p.talk].y, p.cell.y);
    if (p.spoken_from < 0) continue;
    const Cell talking{p.cell.map, p.cell.x + dir_dx[p.spoken_from], p.cell.y + dir_dy[p.spoken_from]};
    ASSERT_FALSE(Blocks(talking)) << "the talking cell " << Where(talking);
    const auto seen = Reach({talking}, p.cell);
    for (int d = 0; d < 4; d++) {
      const Cell n{p.cell.map, p.cell.x + dir_dx[d], p.cell.y + dir_dy[d]};
      if (d != p.spoken_from) {
        EXPECT_FALSE(Reached(seen, n)) << "open side " << Where(n);
      }
    }
  }
  // Each talk id has one story person.
  int count[25] = {};
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        if (cell_events[m][x][y].type == CELL_STORY_PERSON) count[cell_events[m][x][y].c]++;
      }
    }
  }
  for (int id = 0; id < 25; id++) EXPECT_LE(count[id], 1) << "talk id " << id;
}

TEST_F(WorldDataTest, StepCellsSitWhereTheirScenesExpect) {
  const struct {
    int id;
    Cell cell;
  } kSteps[] = {
      {0, {0, 120, 34}},   {1, {0, 131, 90}},   {2, {0, 82, 140}},   {4, {0, 150, 90}},
      {5, {0, 100, 140}},  {6, {0, 172, 140}},  {7, {0, 144, 140}},  {8, {0, 131, 129}},
      {10, {2, 180, 76}},  {11, {2, 180, 84}},  {12, {2, 14, 106}},  {13, {3, 180, 170}},
      {14, {1, 28, 75}},   {15, {3, 131, 110}}, {17, {4, 213, 58}},  {18, {4, 213, 26}},
      {19, {4, 217, 162}}, {20, {5, 140, 112}}, {21, {5, 185, 36}},  {22, {1, 220, 90}},
  };
  int count[25] = {};
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        if (cell_events[m][x][y].type == CELL_STEP_EVENT) count[cell_events[m][x][y].a]++;
      }
    }
  }
  for (const auto& s : kSteps) {
    SCOPED_TRACE("step " + std::to_string(s.id) + " at " + Where(s.cell));
    EXPECT_EQ(At(s.cell).type, CELL_STEP_EVENT);
    EXPECT_EQ(At(s.cell).a, s.id);
    EXPECT_EQ(count[s.id], 1);
    const EventSlot& slot = event_slots[STEP_SLOT_BASE + s.id];
    EXPECT_EQ(slot.map, s.cell.map);
    EXPECT_EQ(slot.x, s.cell.x);
    EXPECT_EQ(slot.y, s.cell.y);
    EXPECT_FALSE(NearEdge(s.cell));
    if (s.id != 22) {
      EXPECT_FALSE(Blocks(s.cell));
    }
  }
}

// A gate pushes the party back the way it came: it is entered only against
// its push, so both cells beside it block and the cell it pushes to is free.
TEST_F(WorldDataTest, GatesAreEnteredOnlyAgainstTheirPush) {
  const struct {
    int id;
    Cell cell;
    int push;
  } kGates[] = {
      {4, {0, 150, 90}, DIR_RIGHT},  {7, {0, 144, 140}, DIR_LEFT}, {8, {0, 131, 129}, DIR_DOWN},
      {15, {3, 131, 110}, DIR_RIGHT}, {17, {4, 213, 58}, DIR_DOWN},
  };
  for (const auto& g : kGates) {
    SCOPED_TRACE("gate " + std::to_string(g.id) + " at " + Where(g.cell));
    ASSERT_EQ(At(g.cell).a, g.id);
    const Cell back{g.cell.map, g.cell.x + dir_dx[g.push], g.cell.y + dir_dy[g.push]};
    EXPECT_FALSE(Blocks(back));
    for (int side : {(g.push + 1) % 4, (g.push + 3) % 4}) {
      const Cell n{g.cell.map, g.cell.x + dir_dx[side], g.cell.y + dir_dy[side]};
      EXPECT_TRUE(Blocks(n)) << Where(n);
    }
  }
}

TEST_F(WorldDataTest, ScenePlacesHoldWhatTheirScenesNeed) {
  // The royal cave: the chests of column 160, the column the soldier and the heroine walk down.
  const int kChests[5] = {101, 101, 101, 100, 101};
  for (int i = 0; i < 5; i++) EXPECT_EQ(tile_map[3][160][105 + i], kChests[i]);
  for (int y = 101; y <= 107; y++) EXPECT_FALSE(Blocks({3, 159, y})) << "royal cave column, y " << y;
  // The last corridor blocks until the final assault paints it; walls stand beside it.
  EXPECT_EQ(tile_blocks[513], 0);
  for (int y = 80; y <= 100; y++) {
    EXPECT_TRUE(Blocks({1, 220, y})) << "corridor y " << y;
    EXPECT_TRUE(Blocks({1, 219, y}) && Blocks({1, 221, y})) << "corridor walls y " << y;
  }
  // The sorceress and her four guards, cleared by the last assault.
  EXPECT_EQ(At({5, 98, 106}).type, CELL_PERSON);
  EXPECT_EQ(At({5, 98, 106}).a, 10);
  for (int x : {96, 97, 99, 100}) EXPECT_EQ(At({5, x, 107}).type, CELL_PERSON) << "guard at x " << x;
  // Open cells the scenes walk actors over.
  const struct {
    const char* what;
    Cell from;
    int dx, dy, count;
  } kOpen[] = {
      {"below the egg", {2, 140, 51}, 0, 1, 7},         {"the leader's messenger", {5, 150, 177}, 0, 1, 8},
      {"the thief's drop", {0, 120, 28}, 0, 1, 6},      {"the commander's retreat", {3, 100, 151}, 0, 1, 8},
      {"the rival above the commander", {3, 100, 146}, 0, 1, 4}, {"the guard's niche", {5, 162, 185}, 0, 1, 1},
      {"the mage's walk", {1, 28, 70}, 0, 1, 5},        {"the officer's row", {5, 140, 115}, 1, 0, 8},
      {"the villa garden", {4, 217, 143}, 0, 1, 5},     {"the prince's steps", {4, 217, 148}, 1, 0, 4},
      {"the ritual", {1, 45, 70}, 0, 1, 3},
  };
  for (const auto& o : kOpen) {
    for (int i = 0; i < o.count; i++) {
      const Cell c{o.from.map, o.from.x + o.dx * i, o.from.y + o.dy * i};
      EXPECT_FALSE(Blocks(c)) << o.what << " at " << Where(c);
    }
  }
  // Blocks that a scene clears or fills hold no records of their own.
  const struct {
    const char* what;
    int map, x0, y0, x1, y1;
  } kCleared[] = {{"school roof", 1, 15, 0, 29, 18}, {"celebration square", 5, 163, 68, 176, 82}};
  for (const auto& b : kCleared) {
    for (int x = b.x0; x <= b.x1; x++) {
      for (int y = b.y0; y <= b.y1; y++) EXPECT_EQ(At({b.map, x, y}).type, CELL_NONE) << b.what << " " << x << "," << y;
    }
  }
}

TEST_F(WorldDataTest, TheStartAreaReachesTheFirstJourney) {
  const auto seen = Reach({{0, 85, 34}});
  const Cell kReachable[] = {
      {0, 33, 50},  {0, 45, 45},  {0, 78, 28},  {0, 92, 28},   {0, 86, 38},  {0, 120, 34},
      {0, 175, 26}, {0, 205, 28}, {0, 151, 90}, {0, 131, 90},
  };
  for (Cell c : kReachable) EXPECT_TRUE(Reached(seen, c)) << Where(c);
  for (Cell c : {Cell{0, 40, 130}, Cell{0, 160, 230}}) EXPECT_FALSE(Reached(seen, c)) << Where(c);
  const auto south = Reach({{0, 40, 130}});
  for (Cell c : {Cell{0, 45, 152}, Cell{0, 82, 140}, Cell{0, 131, 130}, Cell{0, 172, 140}}) {
    EXPECT_TRUE(Reached(south, c)) << Where(c);
  }
}

// Scenes that teleport and never finish stand where the party they set down
// cannot walk back to them; so do the places only scenes show.
TEST_F(WorldDataTest, TeleportingScenesCannotBeWalkedBackTo) {
  const struct {
    const char* what;
    Cell cell;
    std::vector<Cell> from;
  } kCases[] = {
      {"step 1", {0, 131, 90}, {{0, 40, 130}}},
      {"step 11", {2, 180, 84}, {{2, 14, 104}, {2, 16, 210}, {2, 20, 195}}},
      {"step 12", {2, 14, 106}, {{2, 16, 210}, {2, 20, 195}}},
      {"step 19", {4, 217, 162}, {{5, 22, 39}, {5, 65, 104}, {5, 148, 93}}},
      {"the throne room", {5, 98, 109}, {{5, 22, 39}, {5, 65, 104}, {5, 148, 93}, {5, 200, 22}}},
      {"the shared stage", {0, 160, 230}, {{0, 85, 34}, {0, 40, 130}}},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(Reached(Reach(c.from), c.cell)) << c.what << " at " << Where(c.cell);
  }
}

// How many cell events of every map with a file pass the test.
int CountCellEvents(const std::function<bool(const CellEvent&)>& counts) {
  int n = 0;
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) n += counts(cell_events[m][x][y]) ? 1 : 0;
    }
  }
  return n;
}

// Every healing spot is used from a free cell beside it, facing it; that
// cell holds no record and is walked to from where the party comes into
// that stretch of the route without crossing a step cell or a person.
TEST_F(WorldDataTest, HealingSpotsAreUsedFromCellsBesideTheRoute) {
  const struct {
    const char* what;
    Cell spot;
    int face;
    Cell from;
  } kSpots[] = {
      {"Lindale", {0, 86, 38}, DIR_UP, {0, 85, 34}},
      {"Brookmere", {0, 48, 170}, DIR_UP, {0, 40, 130}},
      {"Varga", {2, 95, 62}, DIR_DOWN, {2, 89, 42}},
      {"Hollin", {2, 50, 192}, DIR_UP, {2, 16, 210}},
      {"Eldwyn", {3, 86, 188}, DIR_UP, {3, 42, 184}},
      {"Orrin", {4, 66, 203}, DIR_UP, {4, 30, 200}},
      {"below the tower", {4, 214, 60}, DIR_RIGHT, {4, 30, 200}},
      {"before the castle guard", {4, 201, 119}, DIR_RIGHT, {4, 30, 200}},
      {"Selen", {5, 28, 46}, DIR_UP, {5, 22, 39}},
      {"the ferry landing", {5, 66, 104}, DIR_RIGHT, {5, 65, 104}},
  };
  for (const auto& s : kSpots) {
    SCOPED_TRACE(std::string(s.what) + " at " + Where(s.spot));
    EXPECT_EQ(At(s.spot).type, CELL_HEAL);
    EXPECT_EQ(tile_map[s.spot.map][s.spot.x][s.spot.y], 680);
    const Cell user{s.spot.map, s.spot.x - dir_dx[s.face], s.spot.y - dir_dy[s.face]};
    EXPECT_FALSE(Blocks(user)) << Where(user);
    EXPECT_EQ(At(user).type, CELL_NONE) << Where(user);
    EXPECT_TRUE(Reached(Reach({s.from}, {-1, 0, 0}, true), user)) << Where(user) << " from " << Where(s.from);
  }
  EXPECT_EQ(CountCellEvents([](const CellEvent& e) { return e.type == CELL_HEAL; }), static_cast<int>(std::size(kSpots)))
      << "a healing spot missing from the table";
}

// Every inn's door is walked up to from a free cell below it, which the
// party reaches from where it comes into that stretch of the route without
// crossing a step cell or a person: the mage's magic comes back only there.
TEST_F(WorldDataTest, InnsAreEnteredFromCellsBesideTheRoute) {
  const struct {
    const char* what;
    Cell door;
    Cell from;
  } kInns[] = {
      {"Lindale", {0, 78, 28}, {0, 85, 34}},         {"Brookmere", {0, 35, 161}, {0, 40, 130}},
      {"Varga", {2, 79, 51}, {2, 89, 42}},           {"Hollin", {2, 40, 190}, {2, 16, 210}},
      {"Eldwyn", {3, 72, 181}, {3, 42, 184}},        {"Orrin", {4, 56, 196}, {4, 30, 200}},
      {"below the tower", {4, 208, 62}, {4, 30, 200}}, {"Selen", {5, 22, 38}, {5, 22, 39}},
      {"the capital", {5, 148, 93}, {5, 127, 104}},
  };
  for (const auto& inn : kInns) {
    SCOPED_TRACE(std::string(inn.what) + " at " + Where(inn.door));
    EXPECT_EQ(At(inn.door).type, CELL_DOOR);
    EXPECT_EQ(At(inn.door).a, BUILDING_INN);
    const Cell below{inn.door.map, inn.door.x, inn.door.y + 1};
    EXPECT_FALSE(Blocks(below)) << Where(below);
    EXPECT_EQ(At(below).type, CELL_NONE) << Where(below);
    EXPECT_TRUE(Reached(Reach({inn.from}, {-1, 0, 0}, true), below)) << Where(below) << " from " << Where(inn.from);
  }
  EXPECT_EQ(CountCellEvents([](const CellEvent& e) { return e.type == CELL_DOOR && e.a == BUILDING_INN; }),
            static_cast<int>(std::size(kInns)))
      << "an inn missing from the table";
}

// The tower's slide, walked with the sliding floor's three rules: entered
// from the top it carries the party down to the ground hall; entered from
// below it pushes the party straight back.
TEST_F(WorldDataTest, TheTowerSlideCarriesThePartyDownOnly) {
  const auto slide = [](Cell at, int dir, int& memory) {
    for (int pushes = 0; pushes < 100; pushes++) {
      const CellEvent& e = At(at);
      if (e.type != CELL_STEP_EVENT || e.a != 16) return at;
      if (dir == DIR_DOWN) {
        dir = tile_map[at.map][at.x - 1][at.y] == tile_map[at.map][at.x][at.y] ? DIR_LEFT : DIR_RIGHT;
        memory = dir;
      } else if (memory == dir) {
        dir = DIR_DOWN;
        memory = DIR_UP;
      } else {
        dir = memory;
      }
      at = {at.map, at.x + dir_dx[dir], at.y + dir_dy[dir]};
    }
    return Cell{-1, 0, 0};
  };
  int memory = DIR_UP;
  const Cell down = slide({4, 222, 33}, DIR_DOWN, memory);
  EXPECT_EQ(down.map, 4);
  EXPECT_EQ(down.x, 223);
  EXPECT_EQ(down.y, 46);
  EXPECT_FALSE(Blocks(down));
  const Cell up = slide({4, 223, 45}, DIR_UP, memory);
  EXPECT_EQ(up.x, 223);
  EXPECT_EQ(up.y, 46);
}

TEST_F(WorldDataTest, RandomLineupsAreFullAndNeverHoldTheFinalBoss) {
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    for (int g = 0; g < LINEUPS_PER_MAP; g++) {
      const EnemyLineup& lineup = enemy_lineups[m * LINEUPS_PER_MAP + g];
      EXPECT_GE(lineup.count, 1) << "map " << m << " lineup " << g;
      for (int i = 0; i < lineup.count; i++) EXPECT_NE(lineup.enemy[i], 59) << "map " << m << " lineup " << g;
    }
  }
}

// Only double-byte letters: no ASCII and no half-width kana.
bool FullWidthOnly(const char* cp932) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp932); *p != 0; p += 2) {
    if (!((*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC)) || p[1] == 0) return false;
  }
  return true;
}

TEST(ContentTexts, TalkTextsAreFullWidthAndFitFourRows) {
  char buffer[512];
  for (int i = 0; i < 100; i++) {
    SCOPED_TRACE("talk text " + std::to_string(i));
    const int length = Utf8ToCp932(kTalkTextSources[i], buffer, sizeof buffer);
    ASSERT_GE(length, 0);
    if (i >= 88) {
      EXPECT_EQ(length, 0);
      continue;
    }
    EXPECT_GT(length, 0);
    EXPECT_LE(length, 176);
    EXPECT_TRUE(FullWidthOnly(buffer));
  }
}

TEST(ContentTexts, EnemyNamesAreShortAndFullWidth) {
  char buffer[64];
  for (int k = 0; k < 60; k++) {
    const int length = Utf8ToCp932(kEnemyNameSources[k], buffer, sizeof buffer);
    EXPECT_GT(length, 0) << "enemy " << k;
    EXPECT_LE(length, 16) << "enemy " << k;
    EXPECT_TRUE(FullWidthOnly(buffer)) << "enemy " << k;
  }
}

}  // namespace
