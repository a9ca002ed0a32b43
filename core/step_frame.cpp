/*
 * Spreads each one-cell walk over frames. Each frame draws the field shifted by step_offset and
 * grows the offset with frame time; once it passes 32 pixels the party enters the next cell and
 * the scene returns to SCENE_FIELD. The new cell then runs a warp, a door or a step event, or else
 * counts toward a random battle. Warps and doors keep in_town and the entry cell current, and
 * these pick the town or field theme.
 */
#include "battle/battle.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/scene.h"
#include "core/music_and_quit.h"
#include "core/state.h"
#include "events/story.h"
#include "kit/kit.h"

namespace {

// From an offset of 0 at 60 frames a second, each frame adds 3 pixels, so the step ends on the
// 11th frame at 33.
constexpr double STEP_SPEED = 180.0;  // pixels per second
constexpr int32_t TOWN_GATE_TILE = 630;
constexpr int32_t ROOF_EDGE_TILE = 804;

void EnterTown(int32_t ox, int32_t oy) {
  in_town = 1;
  town_entry_x = ox;
  town_entry_y = oy;
}

// The theme follows the party in and out of towns and interiors.
void ApplyTownRules(int32_t om, int32_t ox, int32_t oy) {
  if (map_id == INTERIOR_MAP) {
    StopSoundHandle(music[FieldMusicIndex()]);
    StopSoundHandle(music[MUSIC_TOWN]);
    EnterTown(ox, oy);
    return;
  }
  // A move that starts on a town gate tile changes nothing.
  if (TileAt(om, ox, oy) == TOWN_GATE_TILE) return;
  if (in_town == 0) {
    // The town theme starts unless a roof edge lies below, but in_town and the entry cell are set
    // either way.
    if (TileAt(map_id, pos_x, pos_y + 1) != ROOF_EDGE_TILE) {
      StopSoundHandle(music[FieldMusicIndex()]);
      PlaySoundHandle(music[MUSIC_TOWN], PLAY_LOOP);
    }
    EnterTown(ox, oy);
    return;
  }
  // Leaving a town: the party is back on the entry cell, or has a gate tile beside it on the left
  // or the right.
  const bool at_entry = pos_x == town_entry_x && pos_y == town_entry_y;
  if (at_entry || TileAt(map_id, pos_x + 1, pos_y) == TOWN_GATE_TILE ||
      TileAt(map_id, pos_x - 1, pos_y) == TOWN_GATE_TILE) {
    StopSoundHandle(music[MUSIC_TOWN]);
    in_town = 0;
    PlaySoundHandle(music[FieldMusicIndex()], PLAY_LOOP);
  }
}

// Warp targets come from the data: one off the maps that have files, or off
// a map's cells, leaves the party where it is.
bool ValidPlace(int32_t map, int32_t x, int32_t y) {
  return map >= 0 && map < MAP_FILE_COUNT && x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE;
}

void RunWarp(const CellEvent& warp) {
  FadeField(FADE_OUT_BLACK);
  const int32_t om = map_id, ox = pos_x, oy = pos_y;
  if (ValidPlace(warp.a, warp.b, warp.c)) {
    map_id = warp.a;
    pos_x = warp.b;
    pos_y = warp.c;
  }
  ApplyTownRules(om, ox, oy);
  FadeField(FADE_IN_BLACK);
}

void RunDoor(const CellEvent& door) {
  StopSoundHandle(music[FieldMusicIndex()]);
  StopSoundHandle(music[MUSIC_TOWN]);
  FadeField(FADE_OUT_BLACK);
  const int32_t om = map_id, ox = pos_x, oy = pos_y;
  switch (door.a) {
    case BUILDING_HOUSE:
    case BUILDING_WIDE_HOUSE:
      if (!ValidPlace(INTERIOR_MAP, door.b, door.c)) break;
      EnterTown(ox, oy);
      map_id = INTERIOR_MAP;
      pos_x = door.b;
      pos_y = door.c;
      // The arrival cell becomes a warp back to the outside door cell, replacing whatever event it
      // held.
      cell_events[INTERIOR_MAP][pos_x][pos_y] = {CELL_WARP, om, ox, oy};
      break;
    case BUILDING_INN: {
      EnterTown(ox, oy);
      CellEvent& exit = CellEventAt(INN_EXIT_CELL);
      exit.a = om;
      exit.b = ox;
      exit.c = oy;
      map_id = INTERIOR_MAP;
      pos_x = INN_EXIT_CELL.x;
      // The party lands one cell above the exit warp, not on it.
      pos_y = INN_EXIT_CELL.y - 1;
      break;
    }
    case BUILDING_SHOP: {
      EnterTown(ox, oy);
      CellEvent& exit = CellEventAt(SHOP_EXIT_CELL);
      exit.a = om;
      exit.b = ox;
      exit.c = oy;
      // The door's b and c name the two helpers RunShop offers, as helper numbers minus one.
      shop_helpers[0] = door.b;
      shop_helpers[1] = door.c;
      map_id = INTERIOR_MAP;
      pos_x = SHOP_EXIT_CELL.x;
      pos_y = SHOP_EXIT_CELL.y - 1;
      break;
    }
    default:
      break;
  }
  FadeField(FADE_IN_BLACK);
}

void CountStep() {
  if (map_id == INTERIOR_MAP) return;
  encounter_steps -= 1;
  if (encounter_steps < 0) {
    // RandomUpTo(30) + 40 gives 40..70 steps; a counter at 0 starts the battle on the next step,
    // when it drops to -1.
    encounter_steps = RandomUpTo(30) + 40;
    SetUpBattle(RANDOM_LINEUP);
    RunBattle(1);
  }
}

}  // namespace

void RunStepFrame() {
  DrawFieldScrolled(static_cast<int32_t>(step_offset), facing);
  step_offset += frame_seconds * STEP_SPEED;
  if (step_offset <= 32.0) return;

  pos_x += dir_dx[facing];
  pos_y += dir_dy[facing];
  scene = SCENE_FIELD;
  const CellEvent cell = CellAt(map_id, pos_x, pos_y);
  switch (cell.type) {
    case CELL_WARP:
      RunWarp(cell);
      break;
    case CELL_DOOR:
      RunDoor(cell);
      break;
    case CELL_STEP_EVENT:
      RunStepEvent(cell.a);
      RemoveFinishedStepEvents();
      break;
    default:
      CountStep();
      break;
  }
}
