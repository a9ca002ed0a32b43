// The scripted player's search by distance, on a small world: a room of free
// cells walled in on map 0. A visit may start another search (the balance
// programs ask, of each rest found, how far it lies from the way); the search
// around it must still visit every cell of the room once, nearest first, and
// end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

#include "core/state.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

constexpr int kWall = 1;
constexpr int kX0 = 10, kY0 = 20, kWidth = 6, kHeight = 5;

class WalkSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    tile_blocks[kWall] = 1;
    for (int m = 0; m < MAP_FILE_COUNT; m++) {
      for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
          tile_map[m][x][y] = kWall;
          cell_events[m][x][y] = {CELL_NONE, 0, 0, 0};
        }
      }
    }
    for (int x = kX0; x < kX0 + kWidth; x++) {
      for (int y = kY0; y < kY0 + kHeight; y++) tile_map[0][x][y] = 0;
    }
  }
};

// What a visit of the outer search does with a search of its own.
struct Inner {
  const char* what;
  std::function<void(const FieldCell&)> search;
};

TEST_F(WalkSearchTest, ASearchStartedInsideAVisitLeavesTheOuterSearchWhole) {
  const FieldCell corner{0, kX0, kY0};
  const Inner inners[] = {
      {"an inner search that stops at its first cell", [](const FieldCell& c) { VisitByDistance(c, [](const FieldCell&, int) { return true; }); }},
      {"an inner search through the whole room", [](const FieldCell& c) { VisitByDistance(c, [](const FieldCell&, int) { return false; }); }},
      {"an inner search for the far corner",
       [](const FieldCell& c) {
         int steps = -1;
         NearestCell(c, [](const FieldCell& f) { return f.x == kX0 + kWidth - 1 && f.y == kY0 + kHeight - 1; }, &steps);
         EXPECT_EQ(steps, (kX0 + kWidth - 1 - c.x) + (kY0 + kHeight - 1 - c.y));
       }},
  };
  for (const Inner& inner : inners) {
    SCOPED_TRACE(inner.what);
    std::map<std::tuple<int, int, int>, int> visits;
    int total = 0, last_steps = 0;
    bool in_order = true;
    VisitByDistance(corner, [&](const FieldCell& c, int steps) {
      visits[{c.map, c.x, c.y}]++;
      in_order = in_order && steps >= last_steps && steps == std::abs(c.x - kX0) + std::abs(c.y - kY0);
      last_steps = steps;
      inner.search(c);
      // A search that has lost its own table would go round for ever.
      return ++total > 10 * kWidth * kHeight;
    });
    EXPECT_EQ(total, kWidth * kHeight);
    EXPECT_EQ(visits.size(), static_cast<size_t>(kWidth * kHeight));
    for (const auto& [cell, n] : visits) EXPECT_EQ(n, 1) << std::get<1>(cell) << "," << std::get<2>(cell);
    EXPECT_TRUE(in_order);
  }
}

}  // namespace
