/*
 * Loads the game's data files once per suite into a private snapshot and copies that snapshot back
 * over the global tables before every test, so each test starts from the same world whatever
 * earlier tests changed. The chest and lineup patches run before the snapshot is taken, so every
 * restored copy includes them. SetUp also resets every combatant, while SetMember, StartThemes and
 * PlayingThemes set up and read the party and its music.
 */
#include "tests/story2_world.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/data_files.h"
#include "core/load_error.h"
#include "kit/kit.h"

namespace story2 {
namespace {

// What the data files give, kept from the first load.
struct World {
  std::vector<CellEvent> cells;
  std::vector<int32_t> tiles;
  int32_t blocks[1000];
  Combatant levels[MAX_LEVEL + 1];
  Combatant templates[ENEMY_KINDS];
  EnemyLineup lineups[LINEUP_COUNT];
  EventSlot slots[EVENT_SLOT_COUNT];
};
World* world = nullptr;

}  // namespace

void StoryWorldTest::SetUpTestSuite() {
  // Several suites share this pointer, so only the first loads; if loading fails the pointer stays
  // null, each test's SetUp assertion fails, and the next suite tries again.
  if (world != nullptr) return;
  ResetGameState();
  const std::string data = std::string(SULVANETH_BUILD_DIR) + "/data/";
  char name[32];
  // The && chain skips every load after the first failure.
  bool ok = true;
  for (int m = 0; m < MAP_FILE_COUNT; m++) {
    std::snprintf(name, sizeof name, "map%02d.dat", m);
    ok = ok && LoadTileMap((data + name).c_str(), m);
    std::snprintf(name, sizeof name, "map%02den.dat", m);
    ok = ok && LoadLineups((data + name).c_str(), m);
  }
  ok = ok && LoadObstacles((data + "obstacle.dat").c_str()) && LoadLevelTable((data + "status.dat").c_str()) &&
       LoadEnemyTable((data + "enemy.dat").c_str()) && LoadMapEvents((data + "event.dat").c_str());
  ASSERT_TRUE(ok) << load_error;
  PatchChestTiles();
  WriteFixedLineups();
  world = new World;
  world->cells.assign(&cell_events[0][0][0], &cell_events[0][0][0] + sizeof cell_events / sizeof(CellEvent));
  world->tiles.assign(&tile_map[0][0][0], &tile_map[0][0][0] + sizeof tile_map / sizeof(int32_t));
  std::memcpy(world->blocks, tile_blocks, sizeof tile_blocks);
  std::memcpy(world->levels, level_stats, sizeof level_stats);
  std::memcpy(world->templates, enemy_templates, sizeof enemy_templates);
  std::memcpy(world->lineups, enemy_lineups, sizeof enemy_lineups);
  std::memcpy(world->slots, event_slots, sizeof world->slots);
}

void StoryWorldTest::SetUp() {
  FieldTest::SetUp();
  ASSERT_NE(world, nullptr);
  std::memcpy(cell_events, world->cells.data(), sizeof cell_events);
  std::memcpy(tile_map, world->tiles.data(), sizeof tile_map);
  std::memcpy(tile_blocks, world->blocks, sizeof tile_blocks);
  std::memcpy(level_stats, world->levels, sizeof level_stats);
  std::memcpy(enemy_templates, world->templates, sizeof enemy_templates);
  std::memcpy(enemy_lineups, world->lineups, sizeof enemy_lineups);
  std::memcpy(event_slots, world->slots, sizeof world->slots);
  std::memset(combatants, 0, sizeof combatants);
  // Zeroing leaves max_charge at 0, so it is set back to CHARGE_MAX for every slot.
  for (Combatant& c : combatants) c.max_charge = CHARGE_MAX;
  avg_frame_seconds = 1.0 / 60;
  keep_music = 1;
}

void StoryWorldTest::CloseWindow() {
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
}

void StoryWorldTest::SetMember(int slot, const MemberState& m) {
  Combatant& c = combatants[slot];
  c.active = m.active;
  c.level = m.level;
  c.ApplyLevelStats(level_stats[m.level], slot);
  // This must follow ApplyLevelStats, since kFull takes the max_hp that call has just set.
  c.hp = m.hp == kFull ? c.max_hp : m.hp;
  c.mp = 0;
  c.exp_to_next = m.exp;
}

void StoryWorldTest::StartThemes(const std::set<int>& themes) {
  for (int t : themes) PlaySoundHandle(music[t], PLAY_LOOP);
}

std::set<int> StoryWorldTest::PlayingThemes() {
  std::set<int> playing;
  for (const SoundEvent& e : HeadlessSoundLog()) {
    // Only the first four music entries are tracked. The log is replayed in order, so a looping
    // play followed by a stop leaves the theme out, and a later looping play puts it back.
    for (int t = 0; t < 4; t++) {
      if (e.handle != music[t]) continue;
      if (e.kind == SoundEvent::kPlay && e.play_type == PLAY_LOOP) playing.insert(t);
      if (e.kind == SoundEvent::kStop) playing.erase(t);
    }
  }
  return playing;
}

}  // namespace story2
