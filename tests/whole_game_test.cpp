// The whole game, played through its input by the scripted player: from the
// title into the world and back out through a saved game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/field_view.h"
#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

struct Cell {
  int x, y;
};

// The person of map 0 nearest to the new-game cell, with a free cell beside
// it to talk from.
bool FindPersonToTalkTo(Cell& person, Cell& from, int& face) {
  int best = 1 << 30;
  for (int x = 60; x < 110; x++) {
    for (int y = 15; y < 55; y++) {
      if (cell_events[0][x][y].type != CELL_PERSON) continue;
      for (int d = 0; d < 4; d++) {
        const int fx = x - dir_dx[d], fy = y - dir_dy[d];
        const CellEvent c = cell_events[0][fx][fy];
        if (TileBlocks(tile_map[0][fx][fy]) || c.type != CELL_NONE) continue;
        const int dist = std::abs(fx - 85) + std::abs(fy - 34);
        if (dist < best) {
          best = dist;
          person = {x, y};
          from = {fx, fy};
          face = d;
        }
      }
    }
  }
  return best < (1 << 30);
}

std::vector<int> ReadSaveLines(const std::string& path) {
  std::vector<int> v;
  std::ifstream in(path);
  for (int n; in >> n;) v.push_back(n);
  return v;
}

// Reads the world as the game will, to plan a walk before the game starts.
void LoadWorldForPlanning() {
  char path[64];
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    std::snprintf(path, sizeof path, "./data/map%02d.dat", m);
    ASSERT_TRUE(LoadTileMap(path, m));
  }
  ASSERT_TRUE(LoadObstacles("./data/obstacle.dat"));
  ASSERT_TRUE(LoadMapEvents("./data/event.dat"));
}

// The first run: everything up to "いいえ" to "旅を続けますか？", which ends
// the program with exit code 1.
[[noreturn]] void PlayUntilTheSavedQuit() {
  LoadWorldForPlanning();
  Cell person{}, from{};
  int face = 0;
  if (!FindPersonToTalkTo(person, from, face)) {
    std::fprintf(stderr, "no person to talk to\n");
    std::exit(3);
  }
  ResetGameState();

  ScriptedPlayer player;
  player.Choose(1)  // START
      // In at the inn's door, out by its exit warp.
      .WalkTo(INTERIOR_MAP, INN_EXIT_X, INN_EXIT_Y - 1)
      .Then([] {
        if (in_town != 1) std::exit(4);
      })
      .WalkTo(0, 78, 29)
      .Then([] {
        if (in_town != 0) std::exit(5);  // out by the exit warp: back to the field
      })
      // Out through the town gate and back in.
      .WalkTo(0, 86, 47)
      .WalkTo(0, 86, 43)
      .WalkTo(0, from.x, from.y)
      .Face(face)
      .Press(INPUT_BUTTON1)
      .ReadMessages()
      .Then([&] {
        if (cell_events[0][person.x][person.y].b != (face + 2) % 4) std::exit(6);
        std::fprintf(stderr, "saving at %d %d %d\n", map_id, pos_x, pos_y);
      })
      .Press(INPUT_BUTTON2)
      .Choose(0)   // セーブしますか？ はい
      .Choose(1);  // 旅を続けますか？ いいえ
  player.SetTimeLimitMs(10 * 60 * 1000);
  player.Attach();
  WinMain();
  std::fprintf(stderr, "the game ended before its plans:\n%s", player.Log().c_str());
  std::fflush(stderr);
  std::exit(7);
}

class WholeGameTest : public GameTest {};

TEST_F(WholeGameTest, NewGameWalksTalksSavesQuitsAndLoadsBack) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(PlayUntilTheSavedQuit(), ::testing::ExitedWithCode(1), "saving at 0 ");

  const std::vector<int> saved = ReadSaveLines("data/save.dat");
  ASSERT_EQ(saved.size(), 327u);
  EXPECT_EQ(saved[0], 0);

  // The second run loads that game from the title.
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
      })
      .HoldKey(SCAN_ESC);
  player.SetTimeLimitMs(60 * 1000);
  player.Attach();
  EXPECT_EQ(WinMain(), 0);
  EXPECT_TRUE(checked) << player.Log();
  EXPECT_TRUE(player.Done()) << player.Log();
}

}  // namespace
