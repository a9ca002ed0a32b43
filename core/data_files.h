// The world's data files in ./data/ and the first part of the new-game state.
#pragma once

#include <cstdint>

// The hero's hit points at a new game, before any level-table row is applied.
constexpr int32_t NEW_GAME_HERO_HP = 52;

// Reads every data file, builds the maps and their cells, measures the mean
// flip time and sets the new-game state. A damaged or missing file stops the
// game with a message naming the file, the line and the fault.
void LoadGameData();

// Every data file of ./data/ in LoadGameData's order, without its timed
// flips or the new-game state; false with load_error set at the first fault.
bool ReadDataFiles();

// The world as LoadGameData leaves it: every data file, then the chest
// patch and the story's fixed lineups; without the timed flips or the
// new-game state. False with load_error set at the first fault.
bool ReadWorld();

// The steps of LoadGameData, each false with load_error set at the first
// fault (tests feed them small files).
bool LoadTileMap(const char* path, int32_t map);
bool LoadLineups(const char* path, int32_t map);
bool LoadObstacles(const char* path);
bool LoadLevelTable(const char* path);
bool LoadEnemyTable(const char* path);
bool LoadMapEvents(const char* path);
void WriteFixedLineups();
void PatchChestTiles();
// True for a tile value that has a picture: sheet 0..8, tile below its count.
bool IsTileValue(int32_t v);
