// Checks that need the grids and the records together: what the party can
// stand on, where it lands, and how far it can walk from there.
#include <deque>
#include <set>
#include <string>

#include "world_sources.h"

namespace world {

namespace {

// The map that house and widehouse doors lead into, and the map that holds the inn and shop rooms;
// every interior seed and arrival check uses it.
constexpr int kInteriorMap = 1;
// CheckRecords lets this one id repeat across cells, while every other step id may appear on only
// one cell.
constexpr int kSlidingFloor = 16;  // a run of cells shares this step id

// The five building stamps, rows y-3..y, left to right; the door is (x-2, y).
struct Stamp {
  // Number of columns used in each row; a width-4 stamp leaves the fifth entry of each row at
  // zero, and that entry is never read.
  int width;
  int rows[4][5];
};
// Indexed by a building record's values[4], which the event reader writes as 0 house, 1 widehouse,
// 2 closed, 3 inn, 4 shop. A stamp's right column lands on the record's x: with width 4 and x = 20
// it covers x 17..20, so the door at x-2 = 18 is column 1.
constexpr Stamp kStamps[5] = {
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {814, 815, 814, 816}, {820, 821, 820, 822}}},
    {5, {{802, 802, 802, 802, 802}, {808, 808, 808, 808, 808}, {816, 814, 815, 814, 816}, {822, 820, 821, 820, 822}}},
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {814, 814, 817, 814}, {820, 820, 823, 820}}},
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {816, 815, 814, 828}, {822, 821, 820, 820}}},
    {4, {{804, 804, 804, 804}, {810, 810, 810, 810}, {816, 815, 814, 829}, {822, 821, 820, 820}}},
};

constexpr Place kInnArrival{kInteriorMap, 27, 33, "the inn room", 0};
constexpr Place kShopArrival{kInteriorMap, 12, 34, "the shop room", 0};

// The world as the game will have it once the events are loaded.
class LoadedWorld {
 public:
  // Copies each grid and marks every cell's type -1 (no event) before applying the records in
  // source order. A later record on the same cell therefore overwrites the tile and type an
  // earlier one set.
  explicit LoadedWorld(const World& world) : world_(world) {
    for (int m = 0; m < kMaps; m++) {
      tiles_[m] = world.maps[m];
      types_[m].assign(kSize * kSize, -1);
    }
    for (const EventRecord& r : world.events) Apply(r);
  }

  // No bounds check: callers pass x and y in 0..255, which the event reader enforces for record
  // cells and warp targets.
  int Tile(int m, int x, int y) const { return tiles_[m][y * kSize + x]; }
  int Type(int m, int x, int y) const { return types_[m][y * kSize + x]; }
  // A tile value is sheet * 100 + index, the same layout as the blocking table; a zero flag there
  // means the party may stand on the tile.
  bool Walkable(int m, int x, int y) const { return world_.blocks[Tile(m, x, y)] == 0; }
  // True within 8 cells of any side: x = 7 or x = 248 is near the edge, while x = 8 and x = 247
  // are not.
  static bool NearEdge(int x, int y) { return x < kEdge || y < kEdge || x >= kSize - kEdge || y >= kSize - kEdge; }

  // Seeds for the reach check, each with the source line that makes it.
  std::vector<Place> seeds;

 private:
  // Values hold map, x, y and type, then the type's own numbers. The type is stored on the cell
  // first, and the cases below then repaint tiles, add seeds or change types.
  void Apply(const EventRecord& r) {
    const int m = r.values[0], x = r.values[1], y = r.values[2], type = r.values[3];
    if (m >= kMaps) return;
    SetType(m, x, y, type);
    switch (type) {
      case 1:
      case 7:
      case 9: {
        // The target becomes a reach seed carrying the warp's file and line, so a fault found
        // while walking from it points at the warp record.
        const Place to{r.values[4], r.values[5], r.values[6], r.file, r.line};
        seeds.push_back(to);
        // A pair paints both ends and marks its target as a plain warp (type 1), so the target
        // also counts as a way out, as the inn and shop checks expect.
        if (type == 7) {
          SetTile(m, x, y, 686);
          SetTile(to.map, to.x, to.y, 687);
          SetType(to.map, to.x, to.y, 1);
        }
        if (type == 9) SetTile(m, x, y, 505);
        break;
      }
      case 2: {
        const int k = r.values[4];
        // The record's own cell keeps no event type; only the door cell gets one.
        SetType(m, x, y, -1);
        const Stamp& s = kStamps[k];
        for (int row = 0; row < 4; row++) {
          // The tile for column col lands at x - width + 1 + col, in rows y-3..y, so the stamp's
          // bottom-right corner is the record's cell.
          for (int col = 0; col < s.width; col++) SetTile(m, x - s.width + 1 + col, y - 3 + row, s.rows[row][col]);
        }
        // Closed buildings (kind 2) get no door cell.
        if (k != 2) SetType(m, x - 2, y, 4);
        // Only house and widehouse carry an inside cell, in values[5] and values[6]. A shop's
        // values[5..6] are the goods it sells, so inns and shops use the fixed arrivals instead.
        if (k == 0 || k == 1) seeds.push_back({kInteriorMap, r.values[5], r.values[6], r.file, r.line});
        if (k == 3) seeds.push_back({kInnArrival.map, kInnArrival.x, kInnArrival.y, r.file, r.line});
        if (k == 4) seeds.push_back({kShopArrival.map, kShopArrival.x, kShopArrival.y, r.file, r.line});
        break;
      }
      case 5:
        SetTile(m, x, y, 680);
        break;
      case 6:
        SetTile(m, x, y, 681);
        break;
      case 10:
        SetTile(m, x, y, r.values[4]);
        break;
      // Persons, story persons, doors and step cells only set the cell's type.
      default:
        break;
    }
  }
  void SetTile(int m, int x, int y, int v) { tiles_[m][y * kSize + x] = v; }
  void SetType(int m, int x, int y, int t) { types_[m][y * kSize + x] = t; }

  // Held by reference, so the World must outlive this object, as it does in CheckWorld.
  const World& world_;
  std::vector<int> tiles_[kMaps];
  // Holds -1 where no record sits; 0 and 3 mark persons, which CheckReach treats as blocking.
  std::vector<int> types_[kMaps];
};

// Gives text such as "map 1 (27, 33)" for fault messages.
std::string Cell(int m, int x, int y) {
  return "map " + std::to_string(m) + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

void CheckStandable(const LoadedWorld& w, const Place& p, const std::string& what) {
  // Fail throws, so an edge fault stops the check before the tile is looked at, and only the first
  // fault of the whole run is reported.
  if (LoadedWorld::NearEdge(p.x, p.y)) {
    Fail(p.file, p.line, what + " " + Cell(p.map, p.x, p.y) + " is closer than 8 cells to the map's edge");
  }
  if (!w.Walkable(p.map, p.x, p.y)) {
    Fail(p.file, p.line, what + " " + Cell(p.map, p.x, p.y) + " stands on tile " +
                             std::to_string(w.Tile(p.map, p.x, p.y)) + ", which blocks");
  }
}

// Runs over the records in source order but judges cells against the fully loaded world. A warp
// target is therefore checked against tiles painted by any record, including later ones.
void CheckRecords(const World& world, const LoadedWorld& w) {
  std::set<int> talk_ids, step_ids;
  bool has_inn = false, has_shop = false;
  for (const EventRecord& r : world.events) {
    const int m = r.values[0], x = r.values[1], y = r.values[2], type = r.values[3];
    const Place here{m, x, y, r.file, r.line};
    switch (type) {
      case 1:
      case 7:
      case 9:
        CheckStandable(w, here, "the warp");
        // For a pair, the target was painted in LoadedWorld, so it is that painted tile that must
        // not block.
        CheckStandable(w, {r.values[4], r.values[5], r.values[6], r.file, r.line}, "the warp's target");
        break;
      case 2:
        has_inn = has_inn || r.values[4] == 3;
        has_shop = has_shop || r.values[4] == 4;
        if (r.values[4] == 0 || r.values[4] == 1) {
          CheckStandable(w, {kInteriorMap, r.values[5], r.values[6], r.file, r.line}, "the door's arrival cell");
        }
        break;
      case 3:
        // values[6] is the talk id, stored after sprite and facing; the set makes a second story
        // person with the same id fail.
        if (!talk_ids.insert(r.values[6]).second) {
          Fail(r.file, r.line, "talk id " + std::to_string(r.values[6]) + " is given to a second story person");
        }
        break;
      case 8: {
        const int id = r.values[4];
        // Short-circuit evaluation keeps the sliding-floor id out of the set, so that id can
        // repeat.
        if (id != kSlidingFloor && !step_ids.insert(id).second) {
          Fail(r.file, r.line, "step id " + std::to_string(id) + " is given to a second cell");
        }
        if (LoadedWorld::NearEdge(x, y)) Fail(r.file, r.line, "the step cell is closer than 8 cells to the map's edge");
        // When the record names an over tile, the check uses it instead of the grid's tile, since
        // a scene paints it before the cell is reached.
        const int tile = r.over_tile >= 0 ? r.over_tile : w.Tile(m, x, y);
        if (world.blocks[tile] != 0) {
          Fail(r.file, r.line, "the step cell stands on tile " + std::to_string(tile) + ", which blocks");
        }
        break;
      }
      default:
        break;
    }
  }
  if (has_inn && w.Type(kInteriorMap, 27, 34) != 1) {
    Fail(world.events.back().file, 0, "inns need the inn room's way out, a warp at map 1 (27, 34)");
  }
  if (has_shop && w.Type(kInteriorMap, 12, 35) != 1) {
    Fail(world.events.back().file, 0, "shops need the shop room's way out, a warp at map 1 (12, 35)");
  }
  if (has_inn) CheckStandable(w, kInnArrival, "the inn room's arrival cell");
  if (has_shop) CheckStandable(w, kShopArrival, "the shop room's arrival cell");
  for (const Place& p : world.landings) CheckStandable(w, p, "the landing");
  // Stages are only kept off the edge; the party is shown there, not walked from, so the tile may
  // block.
  for (const Place& p : world.stages) {
    if (LoadedWorld::NearEdge(p.x, p.y)) Fail(p.file, p.line, "the stage is closer than 8 cells to the map's edge");
  }
}

// Walks from every place the party is set down on, over cells whose tile
// does not block and where no person stands.
void CheckReach(const LoadedWorld& w, std::vector<Place> seeds) {
  // One seen grid per map, shared by all seeds. A seed whose cell another seed already reached is
  // skipped, so a fault is blamed on the first seed that reaches it.
  std::vector<std::vector<char>> seen(kMaps, std::vector<char>(kSize * kSize, 0));
  for (const Place& seed : seeds) {
    if (seen[seed.map][seed.y * kSize + seed.x]) continue;
    // The breadth-first walk stays on the seed's map; warps do not carry it across, because their
    // targets are seeds of their own. The seed cell itself is entered even if its tile blocks.
    std::deque<std::pair<int, int>> queue{{seed.x, seed.y}};
    seen[seed.map][seed.y * kSize + seed.x] = 1;
    while (!queue.empty()) {
      const auto [x, y] = queue.front();
      queue.pop_front();
      // Each cell taken from the queue, the seed included, is tested; Fail throws at the first
      // near-edge cell.
      if (LoadedWorld::NearEdge(x, y)) {
        Fail(seed.file, seed.line, "the party can walk from " + Cell(seed.map, seed.x, seed.y) + " to " +
                                       Cell(seed.map, x, y) + ", closer than 8 cells to the map's edge");
      }
      // Up, right, down, left.
      static const int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
      for (int d = 0; d < 4; d++) {
        const int nx = x + kDx[d], ny = y + kDy[d];
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize) continue;
        char& mark = seen[seed.map][ny * kSize + nx];
        const int type = w.Type(seed.map, nx, ny);
        // Persons (type 0) and story persons (type 3) stop the walk just as blocking tiles do;
        // doors, warps and other events are walked onto.
        if (mark || !w.Walkable(seed.map, nx, ny) || type == 0 || type == 3) continue;
        mark = 1;
        queue.push_back({nx, ny});
      }
    }
  }
}

}  // namespace

// Record checks run before the walk, so a target that blocks or sits near an edge is reported as
// such rather than through the reach walk. Landings come first among the seeds, so a reach fault
// is blamed on a landing before a warp or door.
void CheckWorld(const World& world) {
  const LoadedWorld loaded(world);
  CheckRecords(world, loaded);
  std::vector<Place> seeds = world.landings;
  seeds.insert(seeds.end(), loaded.seeds.begin(), loaded.seeds.end());
  CheckReach(loaded, seeds);
}

}  // namespace world
