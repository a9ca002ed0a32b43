// A small world for field tests: maps 0 and 1 all meadow (tile 0, free), a
// wall tile that blocks, the hero alone at (100, 100) of map 0, and every
// picture, sound and text loaded as at start-up.
#pragma once

#include <cstdint>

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

// The message window's text rows, hashed, as the window shows a text.
uint64_t WindowRowsFor(const char* cp932);
// The same rows as the field shows them when button 1 talks to the person
// ahead: taken once the text is typed and the arrow waits, then a press
// closes the window.
uint64_t WindowRowsOnTalking();
