// The save file ./data/save.dat: 327 decimal lines (position, six fields of
// each member, the 300 saved variables).
#pragma once

constexpr int SAVE_LINES = 327;

// Writes through a temporary file that replaces the old save only once it is
// complete on disk. False when that fails: the old save is kept, and the
// reason is in load_error and on stderr.
bool WriteSave();

// Checks the whole file first: every number must be one the game itself can
// write (hp and mp within what the member's level allows, charge, coins,
// helper uses, the encounter countdown, flags and story steps in range). A
// damaged file loads nothing and leaves load_error naming the line and the
// fault. Keeps the event places that the map events gave and removes the
// cells of finished events.
bool ReadSave();
