/*
 * Parses the number files of ./data/ through NumberReader into the shared tables tile_map,
 * cell_events, enemy_lineups, tile_blocks, level_stats, enemy_templates and event_slots.
 * RecordReader wraps NumberReader so each value is range-checked and a fault is reported through
 * SetLoadError with the file, record and line. Order matters: LoadTileMap resets every cell of a
 * map to CELL_NONE, so LoadMapEvents must come after it, and PatchChestTiles and WriteFixedLineups
 * run last and overwrite whatever the files put in their cells and slots. LoadGameData wraps all
 * of this with a flip-timing pass and the new-game party.
 */
#include "core/data_files.h"

#include <cstdio>

#include "core/load_error.h"
#include "core/number_reader.h"
#include "core/state.h"
#include "kit/kit.h"

namespace {

// Tiles per sheet, as the tile sheets are cut.
constexpr int32_t kSheetTiles[9] = {72, 36, 32, 25, 40, 40, 88, 42, 30};

// Both bounds are inclusive.
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Reads one number and checks it against a range; the error names the
// record being read.
class RecordReader {
 public:
  // Holds a reference, so the NumberReader must outlive this reader.
  explicit RecordReader(NumberReader& in) : in_(in) {}
  void Begin(int record) {
    record_ = record;
    in_.AtEnd();  // steps to the record's first number
    // The line is taken once per record, so every error in a record names the line of its first
    // number, not of the bad value.
    line_ = in_.line();
  }
  bool Read(int32_t& v, const char* what, int32_t low, int32_t high) {
    // When NumberReader cannot give a number this returns false without adding a message of its
    // own.
    if (!in_.Next(v)) return false;
    if (!InRange(v, low, high)) {
      SetLoadError("%s: record %d (line %d): %s %d is outside %d..%d", in_.path(), record_, line_,
                   what, v, low, high);
      return false;
    }
    return true;
  }
  bool ReadTile(int32_t& v) {
    if (!in_.Next(v)) return false;
    // Unlike Read, the check is IsTileValue rather than a plain range.
    if (!IsTileValue(v)) {
      SetLoadError("%s: record %d (line %d): tile value %d has no picture", in_.path(), record_,
                   line_, v);
      return false;
    }
    return true;
  }
  int line() const { return line_; }
  bool Fail(const char* what) {
    // Always returns false, so callers can return its result directly.
    SetLoadError("%s: record %d (line %d): %s", in_.path(), record_, line_, what);
    return false;
  }

 private:
  NumberReader& in_;
  int record_ = 0;
  int line_ = 0;
};

// The sheet-8 tiles of each building kind, rows y-3 to y, left to right.
struct BuildingStamp {
  int32_t width;
  int32_t rows[4][5];
};
// Indexed by the building kind itself; each stamp's (x, y) is its bottom-right cell.
constexpr BuildingStamp kBuildings[5] = {
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {814, 815, 814, 816}, {820, 821, 820, 822}}},
    {5,
     {{802, 802, 802, 802, 802},
      {808, 808, 808, 808, 808},
      {816, 814, 815, 814, 816},
      {822, 820, 821, 820, 822}}},
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {814, 814, 817, 814}, {820, 820, 823, 820}}},
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {816, 815, 814, 828}, {822, 821, 820, 820}}},
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {816, 815, 814, 829}, {822, 821, 820, 820}}},
};

bool ReadBuilding(RecordReader& r, int32_t map, int32_t x, int32_t y) {
  // Clears the type that ReadEventRecord just stored, so the anchor cell holds no event unless the
  // door lands on it.
  cell_events[map][x][y].type = CELL_NONE;
  int32_t k;
  // Any value is accepted here; the kind is judged on the next line so an unknown one is not a
  // load error.
  if (!r.Read(k, "building kind", -2147483647 - 1, 2147483647)) return false;
  // An unknown kind reads no further numbers, so the next number is taken as the start of the next
  // record.
  if (k < BUILDING_HOUSE || k > BUILDING_SHOP) return true;  // an unknown kind builds nothing
  int32_t b = 0, c = 0;
  if (k == BUILDING_HOUSE || k == BUILDING_WIDE_HOUSE) {
    if (!r.Read(b, "interior x", 0, MAP_SIZE - 1) || !r.Read(c, "interior y", 0, MAP_SIZE - 1)) {
      return false;
    }
  } else if (k == BUILDING_SHOP) {
    if (!r.Read(b, "shop helper", 0, HELPER_KINDS - 1) ||
        !r.Read(c, "shop helper", 0, HELPER_KINDS - 1)) {
      return false;
    }
  }
  const BuildingStamp& stamp = kBuildings[k];
  // Example: a width-4 stamp at x = 20, y = 10 covers columns 17..20 and rows 7..10.
  const int32_t left = x - stamp.width + 1;
  // Only the left and top edges need checking, because x and y were already checked to lie on the
  // map.
  if (left < 0 || y - 3 < 0) return r.Fail("the building reaches past the map's edge");
  for (int32_t row = 0; row < 4; row++) {
    for (int32_t col = 0; col < stamp.width; col++) {
      tile_map[map][left + col][y - 3 + row] = stamp.rows[row][col];
    }
  }
  // The door sits two cells left of the anchor; since left >= 0 forces x >= 3, x - 2 is never
  // negative.
  CellEvent& door = cell_events[map][x - 2][y];
  switch (k) {
    case BUILDING_HOUSE:
    case BUILDING_WIDE_HOUSE:
    case BUILDING_SHOP:
      // The door keeps the kind in a, with the interior cell or the two shop helpers in b and c.
      door = {CELL_DOOR, k, b, c};
      break;
    case BUILDING_INN:
      door.type = CELL_DOOR;
      door.a = BUILDING_INN;  // b and c stay as they were
      break;
    default:
      break;  // a closed house has no door
  }
  return true;
}

// Only maps 0..MAP_FILE_COUNT - 1 have files; a cell of the others would be
// all zeros, a person standing on nothing.
bool ReadPlace(RecordReader& r, int32_t& map, int32_t& x, int32_t& y) {
  return r.Read(map, "map", 0, MAP_FILE_COUNT - 1) && r.Read(x, "x", 0, MAP_SIZE - 1) &&
         r.Read(y, "y", 0, MAP_SIZE - 1);
}

bool ReadEventRecord(RecordReader& r, int32_t map, int32_t x, int32_t y) {
  int32_t type;
  // The type is read unbounded; an unknown type is stored as given and reads nothing more.
  if (!r.Read(type, "type", -2147483647 - 1, 2147483647)) return false;
  CellEvent& cell = cell_events[map][x][y];
  // Stored before the switch, so the types that fall to default keep the cell's earlier a, b and
  // c.
  cell.type = type;
  int32_t a, b, c;
  switch (type) {
    case CELL_PERSON:
      // Sprite and facing ranges match the sheets DrawCharacterOffset can draw.
      if (!r.Read(a, "sprite", 0, 23) || !r.Read(b, "facing", 0, 3) ||
          !r.Read(c, "text index", 0, 99)) {
        return false;
      }
      cell = {CELL_PERSON, a, b, c};
      return true;
    case CELL_WARP:
      if (!ReadPlace(r, a, b, c)) return false;
      cell = {CELL_WARP, a, b, c};
      return true;
    case CELL_BUILDING:
      return ReadBuilding(r, map, x, y);
    case CELL_STORY_PERSON:
      if (!r.Read(a, "sprite", 0, 23) || !r.Read(b, "facing", 0, 3) ||
          !r.Read(c, "talk-event id", 0, STEP_SLOT_BASE - 1)) {
        return false;
      }
      cell = {CELL_STORY_PERSON, a, b, c};
      // The slot records where this person stands; a second record with the same id moves the slot
      // to the later place.
      event_slots[c].map = map;
      event_slots[c].x = x;
      event_slots[c].y = y;
      return true;
    case CELL_HEAL:
      // The heal cell keeps its old a, b and c; only its type and tile change.
      tile_map[map][x][y] = 680;
      return true;
    case CELL_SIGN:
      if (!r.Read(c, "text index", 0, 99)) return false;
      tile_map[map][x][y] = 681;
      // Only c is written; a and b keep what the cell held before.
      cell.c = c;
      return true;
    case CELL_WARP_PAIR:
      if (!ReadPlace(r, a, b, c)) return false;
      tile_map[map][x][y] = 686;
      // Both ends become plain CELL_WARP cells pointing at each other, and the far end's earlier
      // event, whatever it was, is replaced.
      cell = {CELL_WARP, a, b, c};
      tile_map[a][b][c] = 687;
      cell_events[a][b][c] = {CELL_WARP, map, x, y};
      return true;
    case CELL_STEP_EVENT:
      // Step events use the slots from STEP_SLOT_BASE up, so their ids start again at 0.
      if (!r.Read(a, "step-event id", 0, EVENT_SLOT_COUNT - STEP_SLOT_BASE - 1)) return false;
      cell.a = a;
      event_slots[STEP_SLOT_BASE + a].map = map;
      event_slots[STEP_SLOT_BASE + a].x = x;
      event_slots[STEP_SLOT_BASE + a].y = y;
      return true;
    case CELL_ONE_WAY_WARP:
      if (!ReadPlace(r, a, b, c)) return false;
      tile_map[map][x][y] = 505;
      // Stored as an ordinary warp; nothing is written at the destination, so there is no way
      // back.
      cell = {CELL_WARP, a, b, c};
      return true;
    case CELL_TILE:
      // Only the tile changes; the cell's type stays CELL_TILE.
      if (!r.ReadTile(a)) return false;
      tile_map[map][x][y] = a;
      return true;
    default:
      return true;  // a door, or a type with nothing to read
  }
}

}  // namespace

// The value is sheet * 100 + index; for example 812 is sheet 8, tile 12, valid since sheet 8 has
// 30 tiles, while 830 and 940 are rejected. The sign test comes first so kSheetTiles is never
// indexed with a negative.
bool IsTileValue(int32_t v) { return v >= 0 && v / 100 < 9 && v % 100 < kSheetTiles[v / 100]; }

bool LoadTileMap(const char* path, int32_t map) {
  NumberReader in;
  if (!in.Open(path)) return false;
  // The file runs row by row (y outer), but the tables are indexed [x][y].
  for (int32_t y = 0; y < MAP_SIZE; y++) {
    for (int32_t x = 0; x < MAP_SIZE; x++) {
      int32_t v;
      if (!in.Next(v)) return false;
      if (!IsTileValue(v)) {
        SetLoadError("%s: line %d: cell (%d, %d) has tile value %d, which has no picture", path,
                     in.line(), x, y, v);
        return false;
      }
      tile_map[map][x][y] = v;
      // Wipes this map's events, which is why event.dat has to be read after all the tile maps.
      cell_events[map][x][y].type = CELL_NONE;
    }
  }
  return true;
}

bool LoadLineups(const char* path, int32_t map) {
  NumberReader in;
  if (!in.Open(path)) return false;
  RecordReader r(in);
  for (int32_t g = 0; g < LINEUPS_PER_MAP; g++) {
    r.Begin(g);
    // Map m owns a block of LINEUPS_PER_MAP slots; for example lineup 1 of map 2 is slot 2 *
    // LINEUPS_PER_MAP + 1.
    EnemyLineup& lineup = enemy_lineups[map * LINEUPS_PER_MAP + g];
    // Cleared first, so kinds past count stay zero; a count of 0 is accepted.
    lineup = {};
    if (!r.Read(lineup.count, "enemy count", 0, 6)) return false;
    for (int32_t i = 0; i < lineup.count; i++) {
      if (!r.Read(lineup.enemy[i], "enemy kind", 0, ENEMY_KINDS - 1)) return false;
    }
  }
  return true;
}

bool LoadObstacles(const char* path) {
  NumberReader in;
  if (!in.Open(path)) return false;
  for (int32_t s = 0; s < 9; s++) {
    // Each of the nine lists ends at its first negative value; an empty list is just that
    // negative.
    for (int32_t k = 0;; k++) {
      int32_t v;
      if (!in.Next(v)) return false;
      if (v < 0) break;
      // Checked after the end test, so exactly 100 values followed by the negative is still
      // accepted.
      if (k >= 100) {
        SetLoadError("%s: line %d: the list of sheet %d has more than 100 values", path, in.line(), s);
        return false;
      }
      // Entries are flags in tile order, not tile numbers: the fifth value of sheet 2 (k = 4) sets
      // tile_blocks[204], which TileBlocks reads for tile 204. Tiles past a list's end keep their
      // earlier flags.
      tile_blocks[s * 100 + k] = v;
    }
  }
  return true;
}

bool LoadLevelTable(const char* path) {
  NumberReader in;
  if (!in.Open(path)) return false;
  RecordReader r(in);
  // Rows run from level 1, so level_stats[0] is never written, and the record number in errors is
  // the level itself.
  for (int32_t level = 1; level <= MAX_LEVEL; level++) {
    r.Begin(level);
    Combatant& row = level_stats[level];
    if (!r.Read(row.max_hp, "max hp", 0, 99999) || !r.Read(row.max_mp, "max mp", 0, 99999) ||
        !r.Read(row.max_charge, "max charge", 0, 99999) ||
        !r.Read(row.attack, "attack", 0, 99999) || !r.Read(row.defence, "defence", 0, 99999) ||
        !r.Read(row.speed, "speed", 2, 99999)) {
      return false;
    }
  }
  return true;
}

bool LoadEnemyTable(const char* path) {
  NumberReader in;
  if (!in.Open(path)) return false;
  RecordReader r(in);
  // A special power of -1 marks a kind that never uses its special.
  for (int32_t kind = 0; kind < ENEMY_KINDS; kind++) {
    // The record number in errors is the enemy kind.
    r.Begin(kind);
    Combatant& e = enemy_templates[kind];
    if (!r.Read(e.level, "level", 0, 99999) || !r.Read(e.max_hp, "max hp", 0, 99999) ||
        !r.Read(e.attack, "attack", 0, 99999) || !r.Read(e.defence, "defence", 0, 99999) ||
        !r.Read(e.speed, "speed", 2, 99999) || !r.Read(e.charge, "special power", -1, 99999)) {
      return false;
    }
  }
  return true;
}

bool LoadMapEvents(const char* path) {
  NumberReader in;
  if (!in.Open(path)) return false;
  RecordReader r(in);
  for (int record = 0;; record++) {
    // Records run until a negative map number; running out of numbers first is a load error.
    r.Begin(record);
    int32_t map;
    // Read without a range so the negative end marker is not reported as a fault.
    if (!in.Next(map)) return false;
    if (map < 0) return true;
    int32_t x, y;
    if (!r.Read(x, "x", 0, MAP_SIZE - 1) || !r.Read(y, "y", 0, MAP_SIZE - 1)) return false;
    // The upper bound is checked only after x and y are read, so the message still names this
    // record.
    if (map >= MAP_FILE_COUNT) {
      SetLoadError("%s: record %d (line %d): map %d is outside 0..%d", path, record, r.line(), map,
                   MAP_FILE_COUNT - 1);
      return false;
    }
    if (!ReadEventRecord(r, map, x, y)) return false;
  }
}

void WriteFixedLineups() {
  // Each entry is the kinds, then the count.
  static const EnemyLineup kFixed[FIXED_LINEUP_COUNT] = {
      {{51}, 1},
      {{52}, 1},
      {{12}, 1},
      {{12, 40, 40}, 3},
      {{28, 18}, 2},
      {{53}, 1},
      {{7, 28, 7}, 3},
      {{20, 40, 40, 40}, 4},
      {{19}, 1},
      {{54}, 1},
      {{45, 46, 47, 48}, 4},
      {{35, 35}, 2},
      {{57}, 1},
      {{30, 32, 32, 20, 49}, 5},
      {{50}, 1},
      {{31, 36}, 2},
      {{56}, 1},
      {{58, 55, 55, 55, 55}, 5},
      {{59}, 1},
  };
  // Runs after the lineup files, so these slots override whatever the files put there.
  for (int32_t k = 0; k < FIXED_LINEUP_COUNT; k++) enemy_lineups[FIXED_LINEUP_BASE + k] = kFixed[k];
}

void PatchChestTiles() {
  static const int32_t kTiles[5] = {101, 101, 101, 100, 101};
  // Writes cells (160, 105)..(160, 109) of map 3, after the events, so these tiles win over the
  // files.
  for (int32_t i = 0; i < 5; i++) tile_map[3][160][105 + i] = kTiles[i];
}

bool ReadDataFiles() {
  char path[64];
  for (int32_t m = 0; m < MAP_FILE_COUNT; m++) {
    // %02d gives names such as map00.dat and map07en.dat.
    std::snprintf(path, sizeof path, "./data/map%02d.dat", m);
    if (!LoadTileMap(path, m)) return false;
    std::snprintf(path, sizeof path, "./data/map%02den.dat", m);
    if (!LoadLineups(path, m)) return false;
  }
  // Stops at the first failing file; the files after it are not opened.
  return LoadObstacles("./data/obstacle.dat") && LoadLevelTable("./data/status.dat") &&
         LoadEnemyTable("./data/enemy.dat") && LoadMapEvents("./data/event.dat");
}

bool ReadWorld() {
  if (!ReadDataFiles()) return false;
  PatchChestTiles();
  WriteFixedLineups();
  return true;
}

void LoadGameData() {
  // Only combatants 0..7 are marked inactive.
  for (int32_t i = 0; i < 8; i++) combatants[i].active = 0;
  avg_frame_seconds = 0.0;
  uint32_t previous = timeGetTime();
  for (int32_t& v : vars) v = 0;

  int64_t sum_ms = 0;
  for (int i = 0; i < 30; i++) {
    PresentFrame();
    const uint32_t t = timeGetTime();
    // The unsigned difference is taken before the cast, so a wrap of the millisecond clock still
    // gives the right interval.
    sum_ms += static_cast<int32_t>(t - previous);
    previous = t;
  }
  // Thirty intervals summed in milliseconds, divided by 30 and by 1000: for example 30 flips of 16
  // ms sum to 480 and give 0.016 s.
  avg_frame_seconds = static_cast<double>(sum_ms) / 30000.0;

  if (!ReadWorld()) StopWithLoadError();

  combatants[1].level = 1;
  combatants[0].level = 1;
  // Members 0 and 1 get level 1, but only the hero joins the party.
  combatants[0].active = 1;
  combatants[0].max_hp = combatants[0].hp = NEW_GAME_HERO_HP;
  combatants[0].max_mp = combatants[0].mp = 0;
  // Members 3 down to 0 all get a full charge maximum, but only the hero's current charge is set,
  // to 0.
  for (int32_t m = 3; m >= 0; m--) combatants[m].max_charge = CHARGE_MAX;
  combatants[0].charge = 0;
  coins = 0;

  pos_x = 85;
  pos_y = 34;
  map_id = 0;
}
