// A small world for field tests: maps 0 and 1 all meadow (tile 0, free), a
// wall tile that blocks, the hero alone at (100, 100) of map 0, and every
// picture, sound and text loaded as at start-up.
#pragma once

#include "tests/support/game_fixture.h"

constexpr int kWallTile = 17;

class FieldTest : public GameTest {
 protected:
  void SetUp() override;
  // Holds these input bits (and nothing else) from now on.
  void Hold(int bits);
  // Runs step frames at a fixed frame time until the step ends; returns how many.
  int WalkOneStep(double frame_seconds);
};
