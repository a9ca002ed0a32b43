// The save file ./data/save.dat: 327 decimal lines (position, six fields of
// each member, the 300 saved variables).
#pragma once

constexpr int SAVE_LINES = 327;

// Writes through a temporary file that replaces the old save only once it is
// complete on disk. False (and the old save kept) when that fails.
bool WriteSave();

// Checks the whole file first; a damaged file loads nothing and leaves
// load_error naming the line and the fault. Keeps the event places that the
// map events gave and removes the cells of finished events.
bool ReadSave();
