// The world's small tables: tile names, blocking flags, levels, enemies and
// the random lineups of each map quarter.
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "world_sources.h"

namespace world {

// Throws, so every reader and check stops at the first fault, reported as "file:line: what".
void Fail(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

void Fail(const Line& line, const std::string& what) { Fail(line.file, line.number, what); }

std::vector<std::string> ReadLines(const std::string& path) {
  // Reads in binary and drops any trailing '\r', so files with either line ending give the same
  // lines.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<std::string> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back(text);
  }
  return lines;
}

// Words split on whitespace, and a word starting with '#' ends the line, while a '#' inside a word
// does not. A word with '=' after its first character becomes an option, and a repeated name keeps
// the last value; "=x" stays a word. Empty lines are dropped, but each kept line keeps its own
// line number.
std::vector<Line> ReadTable(const std::string& path) {
  std::vector<Line> out;
  const std::vector<std::string> lines = ReadLines(path);
  for (size_t i = 0; i < lines.size(); i++) {
    Line line{path, static_cast<int>(i + 1), {}, {}};
    std::istringstream words(lines[i]);
    std::string word;
    while (words >> word) {
      if (word[0] == '#') break;
      const size_t eq = word.find('=');
      if (eq != std::string::npos && eq > 0) {
        line.options[word.substr(0, eq)] = word.substr(eq + 1);
      } else {
        line.words.push_back(word);
      }
    }
    if (!line.words.empty() || !line.options.empty()) out.push_back(line);
  }
  return out;
}

// stoi throws when no digits lead or when the value overflows int; used is reset, so both read as
// not a number. Trailing text also fails: "12x" uses 2 of its 3 characters.
int ToInt(const Line& line, const std::string& text, int low, int high, const std::string& what) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.empty() || used != text.size()) Fail(line, what + " '" + text + "' is not a number");
  if (v < low || v > high) {
    Fail(line, what + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  return v;
}

// The reference points into the line's options and is valid only while that line lives.
const std::string& Option(const Line& line, const std::string& name) {
  auto it = line.options.find(name);
  if (it == line.options.end()) Fail(line, "'" + name + "=' is missing");
  return it->second;
}

// The hundreds pick the sheet and the rest pick the tile in it: 215 is tile 15 of sheet 2 (32
// tiles) and valid, while 240 is not. Values of 900 and up fail the sheet test.
bool IsTileValue(int v) { return v >= 0 && v / 100 < 9 && v % 100 < kSheetTiles[v / 100]; }

int Tiles::Value(const Line& line, const std::string& name) const {
  auto it = by_name.find(name);
  if (it == by_name.end()) Fail(line, "unknown tile '" + name + "' (see world/tile_names.txt)");
  return it->second;
}

Tiles ReadTileNames(const std::string& path) {
  Tiles tiles;
  for (const Line& line : ReadTable(path)) {
    if (line.words.size() != 2) Fail(line, "a tile name line is NAME VALUE");
    const int v = ToInt(line, line.words[1], 0, 899, "tile value");
    if (!IsTileValue(v)) Fail(line, "tile value " + line.words[1] + " has no picture in its sheet");
    // Names must be unique, but two names may share a value.
    if (!tiles.by_name.emplace(line.words[0], v).second) Fail(line, "tile '" + line.words[0] + "' is named twice");
  }
  return tiles;
}

// "sheet S: 8-19 21 34" lists the blocking tiles of sheet S; the rest are walkable.
std::array<int, 900> ReadBlocking(const std::string& path) {
  std::array<int, 900> blocks{};
  std::set<int> seen;
  for (const Line& line : ReadTable(path)) {
    // The sheet word must end with the colon, as in "sheet 3:".
    if (line.words.size() < 2 || line.words[0] != "sheet" || line.words[1].back() != ':') {
      Fail(line, "a blocking line is 'sheet S: TILES', tiles as numbers or ranges A-B");
    }
    const int sheet = ToInt(line, line.words[1].substr(0, line.words[1].size() - 1), 0, 8, "sheet");
    if (!seen.insert(sheet).second) Fail(line, "sheet " + std::to_string(sheet) + " is listed twice");
    for (size_t i = 2; i < line.words.size(); i++) {
      const std::string& w = line.words[i];
      // Searched from the second character, and a word with no dash is a single tile. "8-19" marks
      // tiles 8..19, and the high end may not be below the low one.
      const size_t dash = w.find('-', 1);
      const int high_tile = kSheetTiles[sheet] - 1;
      const int a = ToInt(line, w.substr(0, dash), 0, high_tile, "tile");
      const int b = dash == std::string::npos ? a : ToInt(line, w.substr(dash + 1), a, high_tile, "tile");
      // Sheets never listed keep all zero flags, so all their tiles are walkable.
      for (int t = a; t <= b; t++) blocks[sheet * 100 + t] = 1;
    }
  }
  return blocks;
}

std::array<std::array<int, 6>, kLevels> ReadLevels(const std::string& path) {
  std::array<std::array<int, 6>, kLevels> levels{};
  const std::vector<Line> lines = ReadTable(path);
  if (lines.size() != kLevels) {
    // The fault line is the last row read, or 1 for an empty file.
    Fail(path, lines.empty() ? 1 : lines.back().number, "the level table needs 30 rows, one per level");
  }
  static const char* const kColumns[6] = {"max hp", "max mp", "max charge", "attack", "defence", "speed"};
  for (int L = 0; L < kLevels; L++) {
    const Line& line = lines[L];
    if (line.words.size() != 7) Fail(line, "a level row is LEVEL HP MP CHARGE ATTACK DEFENCE SPEED");
    // Only checks that the first column equals the row's level, 1..30; the value itself is not
    // stored.
    ToInt(line, line.words[0], L + 1, L + 1, "level");
    for (int c = 0; c < 6; c++) {
      // Speed, the last column, must be at least 2; the others must be at least 0.
      levels[L][c] = ToInt(line, line.words[c + 1], c == 5 ? 2 : 0, 99999, kColumns[c]);
    }
  }
  return levels;
}

std::array<Enemy, kEnemyKinds> ReadEnemies(const std::string& path) {
  std::array<Enemy, kEnemyKinds> enemies;
  const std::vector<Line> lines = ReadTable(path);
  if (lines.size() != kEnemyKinds) {
    Fail(path, lines.empty() ? 1 : lines.back().number, "the enemy table needs 60 rows, kinds 0..59");
  }
  static const char* const kColumns[6] = {"level", "max hp", "attack", "defence", "speed", "special power"};
  std::set<std::string> keys;
  for (int k = 0; k < kEnemyKinds; k++) {
    const Line& line = lines[k];
    if (line.words.size() < 8 || line.words.size() > 9) {
      Fail(line, "an enemy row is KIND KEY LEVEL HP ATTACK DEFENCE SPEED POWER [story]");
    }
    // The first column must equal the row index, so kinds are listed 0..59 in order.
    ToInt(line, line.words[0], k, k, "kind");
    Enemy& e = enemies[k];
    e.key = line.words[1];
    if (!keys.insert(e.key).second) Fail(line, "enemy '" + e.key + "' is named twice");
    for (int c = 0; c < 6; c++) {
      // Speed is 2 or more; a power of -1 means the kind never uses its special.
      e.stats[c] = ToInt(line, line.words[c + 2], c == 4 ? 2 : c == 5 ? -1 : 0, 99999, kColumns[c]);
    }
    if (line.words.size() == 9) {
      if (line.words[8] != "story") Fail(line, "the last word of an enemy row may only be 'story'");
      e.story_only = true;
    }
  }
  return enemies;
}

// map M / quarter Q / ten lines of enemy keys ("none" for an empty lineup).
void ReadLineups(const std::string& path, World& world) {
  std::map<std::string, int> kind_of;
  // Built from the enemy table, so ReadEnemies must have filled world.enemies first.
  for (int k = 0; k < kEnemyKinds; k++) kind_of[world.enemies[k].key] = k;
  std::array<std::array<int, 4>, kMaps> filled{};
  int map = -1, quarter = -1;
  for (const Line& line : ReadTable(path)) {
    if (line.words.empty()) Fail(line, "a lineup line names enemies, or is 'map M' or 'quarter Q'");
    // Only two-word "map" lines switch the map; any other line is read as enemy keys.
    if (line.words[0] == "map" && line.words.size() == 2) {
      map = ToInt(line, line.words[1], 0, kMaps - 1, "map");
      // A new map clears the quarter, so each map's lineups need their own quarter line.
      quarter = -1;
      continue;
    }
    if (line.words[0] == "quarter" && line.words.size() == 2) {
      if (map < 0) Fail(line, "'quarter' before any 'map'");
      quarter = ToInt(line, line.words[1], 0, 3, "quarter");
      if (filled[map][quarter] != 0) Fail(line, "this quarter is listed twice");
      continue;
    }
    if (quarter < 0) Fail(line, "a lineup before its 'map' and 'quarter' lines");
    int& n = filled[map][quarter];
    if (n == 10) Fail(line, "a quarter has ten lineups; this is the eleventh");
    // The slot is quarter * 10 + count: the third lineup of quarter 2 goes to slot 22.
    Lineup& lineup = world.lineups[map][quarter * 10 + n];
    // Counted before the "none" test, so an empty lineup still takes its slot.
    n++;
    if (line.words.size() == 1 && line.words[0] == "none") continue;
    if (line.words.size() > 6) Fail(line, "a lineup has at most six enemies");
    for (const std::string& key : line.words) {
      auto it = kind_of.find(key);
      if (it == kind_of.end()) Fail(line, "unknown enemy '" + key + "' (see world/enemies.txt)");
      if (world.enemies[it->second].story_only) Fail(line, "'" + key + "' fights only in story battles");
      lineup.kinds.push_back(it->second);
    }
  }
  for (int m = 0; m < kMaps; m++) {
    for (int q = 0; q < 4; q++) {
      if (filled[m][q] != 10) {
        Fail(path, 0, "map " + std::to_string(m) + " quarter " + std::to_string(q) + " has " +
                          std::to_string(filled[m][q]) + " lineups; it needs 10");
      }
    }
  }
}

}  // namespace world
