// Step events 15 and 16, which only move the party: the gate that turns it
// back until the heroine has rejoined it, and the sliding floor, whose cells
// carry it on cell by cell in a zigzag.
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"

namespace {

// The tile a cell shows; none beyond the map's edge.
int32_t TileOrNone(int32_t map, int32_t x, int32_t y) {
  if (map < 0 || map >= MAP_COUNT || x < 0 || x >= MAP_SIZE || y < 0 || y >= MAP_SIZE) return -1;
  return tile_map[map][x][y];
}

}  // namespace

void RunStepEvent15() {
  if (party_reunited >= 1) return;
  Say(Speaker::kHero, "ロドリクさんの用は、\n王家の洞窟だったな。\nまずは、洞窟へ行こう。");
  PushParty(DIR_RIGHT);
}

// Entered from above, the floor sends the party to the side whose floor
// matches its own and remembers that side; entered from the remembered side
// it sends the party down and forgets; any other entry follows the memory.
void RunStepEvent16() {
  // The memory is a saved value: one that is no direction (a damaged save)
  // counts as the forgotten state, never as a step.
  if (slide_dir < DIR_UP || slide_dir > DIR_LEFT) slide_dir = DIR_UP;
  if (facing == DIR_DOWN) {
    const bool left_matches = TileOrNone(map_id, pos_x - 1, pos_y) == TileOrNone(map_id, pos_x, pos_y);
    facing = left_matches ? DIR_LEFT : DIR_RIGHT;
    slide_dir = facing;
    PushParty(facing);
  } else if (slide_dir == facing) {
    facing = DIR_DOWN;
    slide_dir = DIR_UP;
    PushParty(DIR_DOWN);
  } else {
    facing = slide_dir;
    PushParty(facing);
  }
}
