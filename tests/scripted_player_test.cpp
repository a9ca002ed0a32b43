// The scripted player's own workings. Its search by distance, on a small
// world (a room of free cells walled in on map 0): a visit may start another
// search (the balance programs ask, of each rest found, how far it lies from
// the way); the search around it must still visit every cell of the room
// once, nearest first, and end. Its eye for the battle view: the enemies it
// sees are where the ring puts them. And its aim as a person, a reaction
// time late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "core/party_panel.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"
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

// Every kind of enemy, three at a time side by side (their pictures 4 px
// apart) and alone, seen at view angles all round the ring: each picture
// wholly in view is seen within a few units of its ring offset, and no
// picture is seen twice.
class EnemiesInViewTest : public BattleTest {};

TEST_F(EnemiesInViewTest, EachEnemyIsSeenWhereTheRingPutsIt) {
  int worst = 0;
  for (int first = 0; first < ENEMY_KINDS; first += 3) {
    for (const bool alone : {false, true}) {
      for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s].active = 0;
      const int count = alone ? 1 : 3;
      for (int i = 0; i < count && first + i < ENEMY_KINDS; i++) {
        Combatant& e = combatants[FIRST_ENEMY_SLOT + i];
        e = enemy_templates[first + i];
        e.active = 1;
        e.kind = first + i;
        e.hp = 1;
        e.battle_position = i - 1;
      }
      for (int v = -300; v < 500; v += 7) {
        SetDrawTarget(SCREEN_BACK);
        DrawBattleView(v, 0, 0, 0);
        CopyBackToFront();
        const std::vector<int> seen = EnemiesInView();
        int partly = 0;
        for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
          const Combatant& e = combatants[s];
          if (e.active == 0) continue;
          const int left = SpriteLeft(e.battle_position, v), offset = RingOffset(e.battle_position, v);
          if (left + 96 > 0 && left < VIEW_PIXELS) partly++;
          if (left < 0 || left + 96 > VIEW_PIXELS) continue;
          int nearest = 1000;
          for (int m : seen) nearest = std::min(nearest, std::abs(m - offset));
          worst = std::max(worst, nearest);
          EXPECT_LE(nearest, 12) << "kind " << e.kind << " at " << offset << ", view " << v;
        }
        EXPECT_LE(static_cast<int>(seen.size()), partly) << "kinds from " << first << ", view " << v;
      }
    }
  }
  std::printf("worst judged middle: %d units off\n", worst);
}

// A person aims from the view with a reaction time: it turns toward the
// enemy it sees (or round one way to look for one out of view), takes in a
// quarter second late that the sight is over it and so goes past it, comes
// back, and strikes with the sight over it. The bot strikes at once, never
// going past.
TEST_F(EnemiesInViewTest, APersonGoesPastTheEnemyComesBackAndStrikesWithTheSightOverIt) {
  const struct {
    int place;
    bool person, passes;
  } cases[] = {
      {0, true, false},   // under the sight already
      {1, true, true},    // 100 units to the right
      {-2, true, true},   // 200 to the left
      {4, true, true},    // 400 to the right, out of view
      {1, false, false},
      {-2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.place) + (c.person ? " as a person" : " at once"));
    for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s].active = 0;
    Combatant& e = combatants[FIRST_ENEMY_SLOT];
    e = enemy_templates[3];
    e.active = 1;
    e.kind = 3;
    e.hp = e.max_hp;
    e.battle_position = c.place;
    battle.view = 0.0;
    SetDrawTarget(SCREEN_BACK);
    DrawStatusPanel();
    ScriptedPlayer player;
    if (c.person) player.PlayLikeAPerson(7);
    // Where the enemy stands from the sight at every look.
    int least = 1000, most = -1000;
    player.OnLook([&](uint32_t) {
      const int offset = RingOffset(c.place, static_cast<int>(battle.view));
      least = std::min(least, offset);
      most = std::max(most, offset);
    });
    player.Attach();
    const uint32_t from = timeGetTime();
    AimView(&battle.view, MEMBER_HERO);
    HeadlessSetInput({});
    HeadlessWatchText({});
    EXPECT_TRUE(InSight(c.place, static_cast<int>(battle.view))) << battle.view;
    const bool passed = (c.place > 0 ? least : -most) < -SIGHT_REACH;
    EXPECT_EQ(passed, c.passes) << least << ".." << most;
    if (c.person) {
      EXPECT_GE(timeGetTime() - from, 250u);
    }
  }
}

}  // namespace
