// Reads every world source, checks it, and writes the sixteen decimal files
// of data/ that the game loads at start-up.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "world.h"
#include "world_sources.h"

namespace {

using namespace world;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // The flush makes a failed write throw here instead of being lost when the stream closes.
  if (!out.flush()) throw std::runtime_error(path + ": cannot be written");
}

// Row by row: for y, for x; one row a line.
std::string MapText(const std::vector<int>& cells) {
  std::ostringstream out;
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) out << cells[y * kSize + x] << (x == kSize - 1 ? '\n' : ' ');
  }
  return out.str();
}

std::string LineupText(const std::array<Lineup, kLineupsPerMap>& lineups) {
  std::ostringstream out;
  for (const Lineup& lineup : lineups) {
    // Each line gives the lineup's kind count first, then the kinds; an empty lineup writes just
    // "0".
    out << lineup.kinds.size();
    for (int kind : lineup.kinds) out << ' ' << kind;
    out << '\n';
  }
  return out.str();
}

// Blocking flags are stored with a stride of 100 per sheet. Each sheet's line lists only its
// kSheetTiles[s] flags, then ends with -1.
std::string ObstacleText(const std::array<int, 900>& blocks) {
  std::ostringstream out;
  for (int s = 0; s < 9; s++) {
    for (int t = 0; t < kSheetTiles[s]; t++) out << blocks[s * 100 + t] << ' ';
    out << "-1\n";
  }
  return out.str();
}

// Writes N lines of C space-separated values and serves both the level and enemy tables.
template <size_t N, size_t C>
std::string RowsText(const std::array<std::array<int, C>, N>& rows) {
  std::ostringstream out;
  for (const auto& row : rows) {
    for (size_t c = 0; c < C; c++) out << row[c] << (c + 1 == C ? '\n' : ' ');
  }
  return out.str();
}

std::string EventText(const std::vector<EventRecord>& events) {
  std::ostringstream out;
  for (const EventRecord& r : events) {
    // A record with no values adds no line.
    for (size_t i = 0; i < r.values.size(); i++) out << r.values[i] << (i + 1 == r.values.size() ? '\n' : ' ');
  }
  // A final -1 line follows the last event.
  out << "-1\n";
  return out.str();
}

}  // namespace

void BuildWorld(const Paths& paths) {
  World w;
  // Tile names are read first because every map grid is resolved against them. Lineups and events
  // are read into the world itself.
  w.tiles = ReadTileNames(paths.Source("world/tile_names.txt"));
  w.blocks = ReadBlocking(paths.Source("world/blocking.txt"));
  w.levels = ReadLevels(paths.Source("world/levels.txt"));
  w.enemies = ReadEnemies(paths.Source("world/enemies.txt"));
  ReadLineups(paths.Source("world/lineups.txt"), w);
  char name[32];
  for (int m = 0; m < kMaps; m++) {
    std::snprintf(name, sizeof name, "world/map%02d.txt", m);
    w.maps[m] = ReadMapGrid(paths.Source(name), paths.Source("world/legend.txt"), w.tiles);
  }
  ReadEvents(paths.Source("world/events.txt"), paths.Source("art/characters.txt"), w);
  // All checks run before any file is written, so a fault leaves data/ untouched by this build.
  CheckWorld(w);

  for (int m = 0; m < kMaps; m++) {
    std::snprintf(name, sizeof name, "map%02d.dat", m);
    WriteText(paths.Out(name), MapText(w.maps[m]));
    std::snprintf(name, sizeof name, "map%02den.dat", m);
    WriteText(paths.Out(name), LineupText(w.lineups[m]));
  }
  WriteText(paths.Out("obstacle.dat"), ObstacleText(w.blocks));
  WriteText(paths.Out("status.dat"), RowsText(w.levels));
  // Only the first six stats of each enemy kind go into enemy.dat.
  std::array<std::array<int, 6>, kEnemyKinds> enemy_rows{};
  for (int k = 0; k < kEnemyKinds; k++) {
    for (int c = 0; c < 6; c++) enemy_rows[k][c] = w.enemies[k].stats[c];
  }
  WriteText(paths.Out("enemy.dat"), RowsText(enemy_rows));
  WriteText(paths.Out("event.dat"), EventText(w.events));
}
