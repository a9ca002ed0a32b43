// The pieces of the world builder: the sources as read, and the steps that
// read, check and write them. Shared by the world_*.cpp files only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace world {

constexpr int kMaps = 6;
constexpr int kSize = 256;
constexpr int kEdge = 8;  // the field view reads this many cells around the party
constexpr int kSheetTiles[9] = {72, 36, 32, 25, 40, 40, 88, 42, 30};
constexpr int kEnemyKinds = 60;
constexpr int kLevels = 30;
constexpr int kLineupsPerMap = 40;

// One line of a source, split into words; "name=value" words are options.
struct Line {
  std::string file;
  int number = 0;
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what);
[[noreturn]] void Fail(const Line& line, const std::string& what);
// Every line of a text file without its line end.
std::vector<std::string> ReadLines(const std::string& path);
// The meaningful lines of a table source: comments (from '#') and blank lines dropped.
std::vector<Line> ReadTable(const std::string& path);
int ToInt(const Line& line, const std::string& text, int low, int high, const std::string& what);
const std::string& Option(const Line& line, const std::string& name);
bool IsTileValue(int v);

struct Tiles {
  std::map<std::string, int> by_name;
  int Value(const Line& line, const std::string& name) const;
};

struct Enemy {
  std::string key;
  int stats[6] = {};  // level, max hp, attack, defence, speed, special power
  bool story_only = false;
};

struct Lineup {
  std::vector<int> kinds;
};

struct Place {
  int map = 0, x = 0, y = 0;
  std::string file;
  int line = 0;
};

// One record of event.dat: its numbers, and where the source wrote it.
struct EventRecord {
  std::vector<int> values;  // map, x, y, type, ...
  std::string file;
  int line = 0;
  std::string kind;  // the source's record name
  int over_tile = -1;  // step cells: the tile a scene paints before the cell is reached
};

struct World {
  Tiles tiles;
  std::array<std::vector<int>, kMaps> maps;  // [map][y * 256 + x]
  std::array<int, 900> blocks{};             // [sheet * 100 + tile]
  std::array<std::array<int, 6>, kLevels> levels{};
  std::array<Enemy, kEnemyKinds> enemies;
  std::array<std::array<Lineup, kLineupsPerMap>, kMaps> lineups;
  std::vector<EventRecord> events;
  std::vector<Place> landings;  // the party is set down here and walks on
  std::vector<Place> stages;    // a scene shows the party here
};

Tiles ReadTileNames(const std::string& path);
std::array<int, 900> ReadBlocking(const std::string& path);
std::array<std::array<int, 6>, kLevels> ReadLevels(const std::string& path);
std::array<Enemy, kEnemyKinds> ReadEnemies(const std::string& path);
void ReadLineups(const std::string& path, World& world);
std::vector<int> ReadMapGrid(const std::string& path, const std::string& shared_legend, const Tiles& tiles);
void ReadEvents(const std::string& path, const std::string& characters_path, World& world);
// Checks what the records and grids say together: places inside the maps,
// walkable landings, and no reachable cell near an edge.
void CheckWorld(const World& world);

}  // namespace world
