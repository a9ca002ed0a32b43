// The grid writes of the last scenes, each bounds-checked: a scene places
// its figures at offsets from the party, and a party near a map's edge must
// not write beyond the tables.
#include "core/state.h"
#include "events/story3.h"
#include "events/story_blocks.h"

namespace story3 {

bool OnGrid(int32_t map, int32_t x, int32_t y) {
  return map >= 0 && map < MAP_COUNT && x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE;
}

void SetTile(int32_t map, int32_t x, int32_t y, int32_t tile) {
  if (OnGrid(map, x, y)) tile_map[map][x][y] = tile;
}

void PlacePerson(int32_t map, int32_t x, int32_t y, int32_t sprite, int32_t facing_dir, int32_t text) {
  if (!OnGrid(map, x, y)) return;
  PlaceActor(map, x, y, sprite, facing_dir);
  cell_events[map][x][y].c = text;
}

void SetSprite(int32_t map, int32_t x, int32_t y, int32_t sprite) {
  if (OnGrid(map, x, y)) cell_events[map][x][y].a = sprite;
}

void ShowAgain(int32_t map, int32_t x, int32_t y) {
  if (OnGrid(map, x, y)) cell_events[map][x][y].type = CELL_PERSON;
}

void AimCell(int32_t map, int32_t x, int32_t y, int32_t to_map, int32_t to_x, int32_t to_y) {
  if (!OnGrid(map, x, y)) return;
  CellEvent& cell = cell_events[map][x][y];
  cell.a = to_map;
  cell.b = to_x;
  cell.c = to_y;
}

}  // namespace story3
