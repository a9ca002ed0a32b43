// The sliding floor (step event 16): its three rules one cell at a time, and
// the tower's chute walked from end to end.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>

#include "core/state.h"
#include "events/story2.h"
#include "tests/story2_world.h"

namespace story2 {
namespace {

struct SlideCase {
  const char* what;
  int entry;          // the facing of the step that ended on the cell
  int memory;         // slide_dir before
  bool left_matches;  // the cell to the left shows the same tile
  int push;           // the step the floor starts
  int memory_after;
};

constexpr SlideCase kRules[] = {
    {"from above, same floor on the left", DIR_DOWN, DIR_UP, true, DIR_LEFT, DIR_LEFT},
    {"from above, other floor on the left", DIR_DOWN, DIR_UP, false, DIR_RIGHT, DIR_RIGHT},
    {"from above, the side chosen afresh", DIR_DOWN, DIR_LEFT, false, DIR_RIGHT, DIR_RIGHT},
    {"from the remembered side, right", DIR_RIGHT, DIR_RIGHT, false, DIR_DOWN, DIR_UP},
    {"from the remembered side, left", DIR_LEFT, DIR_LEFT, true, DIR_DOWN, DIR_UP},
    {"up onto the floor with nothing remembered", DIR_UP, DIR_UP, true, DIR_DOWN, DIR_UP},
    {"sideways with nothing remembered", DIR_LEFT, DIR_UP, false, DIR_UP, DIR_UP},
    {"against the remembered side", DIR_RIGHT, DIR_LEFT, false, DIR_LEFT, DIR_LEFT},
    {"up with a side remembered", DIR_UP, DIR_RIGHT, true, DIR_RIGHT, DIR_RIGHT},
    // A memory that is no direction (a damaged save) counts as nothing remembered.
    {"damaged memory 7, sideways", DIR_LEFT, 7, false, DIR_UP, DIR_UP},
    {"damaged memory -3, up", DIR_UP, -3, false, DIR_DOWN, DIR_UP},
    {"damaged memory 9, from above", DIR_DOWN, 9, true, DIR_LEFT, DIR_LEFT},
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.what; }

class Story2SlideRuleTest : public StoryWorldTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Story2SlideRuleTest, PushesThePartyOnAndRemembers) {
  const SlideCase& c = GetParam();
  map_id = 0;
  pos_x = pos_y = 100;
  tile_map[0][100][100] = 7;
  // The side is chosen by the tile value alone, whether it blocks or not.
  tile_map[0][99][100] = c.left_matches ? 7 : kWallTile;
  tile_blocks[7] = 1;
  facing = c.entry;
  slide_dir = c.memory;
  step_offset = 12.0;
  scene = SCENE_FIELD;
  RunStepEvent16();
  EXPECT_EQ(facing, c.push);
  EXPECT_EQ(slide_dir, c.memory_after);
  EXPECT_EQ(scene, SCENE_STEP);
  EXPECT_EQ(step_offset, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Story2, Story2SlideRuleTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<SlideCase>& info) {
                           return "rule_" + std::to_string(info.index);
                         });

using Story2SlideTest = StoryWorldTest;

// The floor at the map's left edge reads no cell beyond it: the party is sent right.
TEST_F(Story2SlideTest, AFloorAtTheLeftEdgeSendsThePartyRight) {
  map_id = 0;
  pos_x = 0;
  pos_y = 100;
  facing = DIR_DOWN;
  RunStepEvent16();
  EXPECT_EQ(facing, DIR_RIGHT);
}

// Steps the party as the step frame does, running the floor on its cells;
// returns the cells it stood on, the last one off the floor.
std::vector<std::pair<int, int>> Slide(int x, int y, int dir) {
  std::vector<std::pair<int, int>> path;
  pos_x = x;
  pos_y = y;
  facing = dir;
  for (int steps = 0; steps < 100; steps++) {
    pos_x += dir_dx[facing];
    pos_y += dir_dy[facing];
    path.emplace_back(pos_x, pos_y);
    const CellEvent cell = cell_events[map_id][pos_x][pos_y];
    scene = SCENE_FIELD;
    if (cell.type != CELL_STEP_EVENT || cell.a != 16) break;
    RunStepEvent16();
    EXPECT_EQ(scene, SCENE_STEP);
  }
  return path;
}

TEST_F(Story2SlideTest, TheTowerChuteCarriesThePartyDownToTheGroundHall) {
  map_id = 4;
  slide_dir = DIR_UP;
  const auto path = Slide(222, 32, DIR_DOWN);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), std::make_pair(223, 46));
  EXPECT_EQ(tile_blocks[tile_map[4][223][46]], 0) << "the chute ends on open floor";
  // Every cell of the chute once, zigzagging row by row.
  std::set<std::pair<int, int>> seen(path.begin(), path.end() - 1);
  EXPECT_EQ(path.size(), 27u);
  EXPECT_EQ(seen.size(), 26u);
  for (int y = 33; y <= 45; y++) {
    EXPECT_TRUE(seen.count({222, y}) && seen.count({223, y})) << "row " << y;
  }
  EXPECT_EQ(slide_dir, DIR_UP);

  // From the ground hall the chute only sends the party back down.
  const auto back = Slide(223, 46, DIR_UP);
  EXPECT_EQ(back.back(), std::make_pair(223, 46));
  EXPECT_EQ(back.size(), 2u);
}

}  // namespace
}  // namespace story2
