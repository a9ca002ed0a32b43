// The field: the 15 x 15 cells around the party, its persons and its leader.
#pragma once

#include <cstdint>

#include "core/state.h"

constexpr double WALK_SPEED = 160.0;  // pixels per second of a scripted walk
constexpr int32_t OFF_MAP_TILE = -1;  // what a cell beyond a map's edge shows: nothing, and blocks

// Reads of the grid that are safe beyond a map's edge: a blank, blocking cell.
int32_t TileAt(int32_t map, int32_t x, int32_t y);
CellEvent CellAt(int32_t map, int32_t x, int32_t y);
bool TileBlocks(int32_t tile);

// The walking frame (-1, 0 or 1) at p pixels into a one-cell move.
int32_t WalkFrame(double p);
// The handle index in char_frames of a character's frame.
int32_t CharFrameIndex(int32_t ch, int32_t facing, int32_t frame);

void DrawField();
void DrawFieldScrolled(int32_t offset, int32_t dir);
void DrawCharacter(int32_t ch, int32_t tx, int32_t ty, int32_t facing, int32_t frame);
void DrawCharacterOffset(int32_t ox, int32_t oy, int32_t ch, int32_t tx, int32_t ty, int32_t facing,
                         int32_t frame);
// Walks character ch one cell from the cell offset (tx, ty), showing every frame.
void WalkCharacter(int32_t ch, int32_t& tx, int32_t& ty, int32_t dir);
