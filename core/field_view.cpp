/*
 * Draws the field around the party from tile_map and cell_events. A tile value selects tile_images
 * by sheet (value / 100) and index (value % 100); persons are drawn row by row after their tile,
 * so a lower row overlaps the one above, and the leader goes in the centre between row 0 and row
 * 1. The scrolled view draws a 17 x 17 block under a clip, shifted against the move direction, so
 * the cells coming into view are already drawn. TileAt and CellAt give the off-map blank for any
 * place outside the tables.
 */
#include "core/field_view.h"

#include <cmath>

#include "core/assets.h"
#include "core/frame_pacing.h"
#include "core/party_panel.h"
#include "kit/kit.h"

namespace {

bool OnMap(int32_t map, int32_t x, int32_t y) {
  return map >= 0 && map < MAP_COUNT && x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE;
}

void DrawTile(int32_t tile, int32_t x, int32_t y) {
  // A value outside tile_images[10][88] draws a black cell; for example OFF_MAP_TILE (-1) is
  // black.
  if (tile < 0 || tile / 100 >= 10 || tile % 100 >= 88) {
    DrawRectangle(x, y, x + CELL_PIXELS, y + CELL_PIXELS, PackColor(0, 0, 0), 1);
    return;
  }
  DrawImageAt(x, y, tile_images[tile / 100][tile % 100], 0);
}

bool IsPerson(const CellEvent& cell) {
  return cell.type == CELL_PERSON || cell.type == CELL_STORY_PERSON;
}

// The character drawn in the centre: the hero, else the heroine, else nobody.
int32_t Leader() {
  if (combatants[0].active == 1) return 0;
  if (combatants[1].active == 1) return 1;
  return -1;
}

// One row of the still view: each tile, then the person standing on it.
void DrawStillRow(int32_t dy) {
  for (int32_t dx = -7; dx <= 7; dx++) {
    // The hero's cell (dx = 0) lands at column 7, the centre of 15.
    DrawTile(TileAt(map_id, pos_x + dx, pos_y + dy), (dx + 7) * CELL_PIXELS, (dy + 7) * CELL_PIXELS);
    const CellEvent cell = CellAt(map_id, pos_x + dx, pos_y + dy);
    if (IsPerson(cell)) DrawCharacter(cell.a, dx, dy, cell.b, 0);
  }
}

void DrawScrolledTiles(int32_t dy, int32_t sx, int32_t sy) {
  for (int32_t dx = -8; dx <= 8; dx++) {
    DrawTile(TileAt(map_id, pos_x + dx, pos_y + dy), (dx + 7) * CELL_PIXELS + sx,
             (dy + 7) * CELL_PIXELS + sy);
  }
}

void DrawScrolledPersons(int32_t dy, int32_t sx, int32_t sy) {
  for (int32_t dx = -8; dx <= 8; dx++) {
    const CellEvent cell = CellAt(map_id, pos_x + dx, pos_y + dy);
    if (IsPerson(cell)) DrawCharacterOffset(sx, sy, cell.a, dx, dy, cell.b, 0);
  }
}

// Columns -8..8 include one cell past each edge, which the shift brings on screen.
void DrawScrolledRow(int32_t dy, int32_t sx, int32_t sy) {
  for (int32_t dx = -8; dx <= 8; dx++) {
    DrawTile(TileAt(map_id, pos_x + dx, pos_y + dy), (dx + 7) * CELL_PIXELS + sx,
             (dy + 7) * CELL_PIXELS + sy);
    const CellEvent cell = CellAt(map_id, pos_x + dx, pos_y + dy);
    if (IsPerson(cell)) DrawCharacterOffset(sx, sy, cell.a, dx, dy, cell.b, 0);
  }
}

}  // namespace

int32_t TileAt(int32_t map, int32_t x, int32_t y) {
  return OnMap(map, x, y) ? tile_map[map][x][y] : OFF_MAP_TILE;
}

CellEvent CellAt(int32_t map, int32_t x, int32_t y) {
  return OnMap(map, x, y) ? cell_events[map][x][y] : CellEvent{CELL_NONE, 0, 0, 0};
}

// Negative values and those of 1000 or more block without touching tile_blocks.
bool TileBlocks(int32_t tile) { return tile < 0 || tile >= 1000 || tile_blocks[tile] != 0; }

// The sine truncated toward zero: p = 0 gives 0, p = 9 gives 1, p = 27 gives -1.
int32_t WalkFrame(double p) { return static_cast<int32_t>(std::sin(p * 3.14 / 18.0) * 1.5); }

int32_t CharFrameIndex(int32_t ch, int32_t facing_dir, int32_t frame) {
  // Example: ch 13, facing 2, frame 0 gives 144 + 0 + 36 + 3 + 0 + 1 = 184. The largest index, ch
  // 23, facing 3, frame 1, is 287, the last of char_frames.
  return (ch / 12) * 144 + ((ch % 12) / 6) * 72 + facing_dir * 18 + (ch % 6) * 3 + frame + 1;
}

void DrawCharacter(int32_t ch, int32_t tx, int32_t ty, int32_t facing_dir, int32_t frame) {
  DrawCharacterOffset(0, 0, ch, tx, ty, facing_dir, frame);
}

void DrawCharacterOffset(int32_t ox, int32_t oy, int32_t ch, int32_t tx, int32_t ty,
                         int32_t facing_dir, int32_t frame) {
  // Sprites, facings and frames come from the data: one outside the sheets draws nothing.
  if (ch < 0 || ch > 23 || facing_dir < 0 || facing_dir > 3 || frame < -1 || frame > 1) return;
  // Tile offsets are measured from the centre cell at pixel (224, 208).
  DrawImageAt(tx * CELL_PIXELS + ox + 224, ty * CELL_PIXELS + oy + 208,
              char_frames[CharFrameIndex(ch, facing_dir, frame)], 1);
}

void DrawField() {
  for (int32_t dy = -7; dy <= 0; dy++) DrawStillRow(dy);
  const int32_t leader = Leader();
  if (leader >= 0) DrawCharacter(leader, 0, 0, facing, 0);
  for (int32_t dy = 1; dy <= 7; dy++) DrawStillRow(dy);
}

void DrawFieldScrolled(int32_t offset, int32_t dir) {
  SetClipArea(0, 0, VIEW_PIXELS, VIEW_PIXELS);
  // Moving right (dx = 1) shifts the world left by offset pixels.
  const int32_t sx = -offset * dir_dx[dir];
  const int32_t sy = -offset * dir_dy[dir];
  for (int32_t dy = -8; dy <= 0; dy++) DrawScrolledRow(dy, sx, sy);
  // Row 1 is split: its tiles go under the leader, its persons over, so a person just below
  // overlaps the leader.
  DrawScrolledTiles(1, sx, sy);
  const int32_t leader = Leader();
  if (leader >= 0) {
    const int32_t walk_frame = WalkFrame(step_offset);
    DrawCharacter(leader, 0, 0, facing, walk_frame);
  }
  DrawScrolledPersons(1, sx, sy);
  for (int32_t dy = 2; dy <= 8; dy++) DrawScrolledRow(dy, sx, sy);
  // Restores the full 640 x 480 clip.
  SetClipArea(0, 0, 640, 480);
}

void WalkCharacter(int32_t ch, int32_t& tx, int32_t& ty, int32_t dir) {
  double walk_offset = 0.0;
  // At WALK_SPEED a 32-pixel move lasts about 0.2 s.
  while (PumpWindowMessages() == 0 && walk_offset < 32.0) {
    DrawField();
    DrawStatusPanel();
    walk_offset += frame_seconds * WALK_SPEED;
    const int32_t w = static_cast<int32_t>(walk_offset);
    const int32_t walk_frame = WalkFrame(walk_offset);
    DrawCharacterOffset(w * dir_dx[dir], w * dir_dy[dir], ch, tx, ty, dir, walk_frame);
    PresentFrame();
    PaceFrame();
  }
  // The cell offset advances even when the loop ended early because the window closed.
  tx += dir_dx[dir];
  ty += dir_dy[dir];
}
