/*
 * Defines the tables and globals that core/state.h declares, with the small operations on them.
 * Coins, helper slots and event slots all live inside vars, so these functions change saved state
 * in place. Finished events are cleared from cell_events through the map cell that each event slot
 * records.
 */
#include "core/state.h"

#include "kit/kit.h"

Combatant combatants[COMBATANT_COUNT];
Combatant level_stats[MAX_LEVEL + 1];
Combatant enemy_templates[ENEMY_KINDS];
EnemyLineup enemy_lineups[LINEUP_COUNT];
CellEvent cell_events[MAP_COUNT][MAP_SIZE][MAP_SIZE];
int32_t tile_map[MAP_COUNT][MAP_SIZE][MAP_SIZE];
int32_t tile_blocks[1000];

// [stat][member]: max_hp, max_mp, attack, defence, speed for hero, heroine,
// thief and mage. Only the mage grows magic points.
const double growth_factors[5][PARTY_SIZE] = {
    {1.0, 0.9, 1.08, 0.94},
    {0.0, 0.0, 0.0, 0.95},
    {1.0, 0.92, 1.05, 0.86},
    {1.0, 0.95, 0.9, 0.94},
    {1.0, 0.97, 1.1, 0.99},
};
// Indexed by DIR_UP..DIR_LEFT; y grows downward, so up is dy -1 and right is dx +1.
const int32_t dir_dx[4] = {0, 1, 0, -1};
const int32_t dir_dy[4] = {-1, 0, 1, 0};
const int32_t helper_prices[HELPER_KINDS] = {15, 12, 85, 50, 20, 35, 28, 30, 5, 0, 0, 99};

int32_t map_id;
int32_t pos_x;
int32_t pos_y;
int32_t facing;
double step_offset;
int32_t scene;
double frame_seconds;
double avg_frame_seconds;
int32_t last_frame_ms;
int32_t vsync_ok;

int32_t vars[VAR_COUNT];

void Combatant::ApplyLevelStats(Combatant row, int32_t member) {
  // Adding 0.5 before the cast rounds to the nearest whole: a row attack of 37 for the heroine
  // gives 37 × 0.92 = 34.04, so 34. Factor row 1 leaves max_mp at 0 for every member but the mage.
  max_hp = static_cast<int32_t>(row.max_hp * growth_factors[0][member] + 0.5);
  max_mp = static_cast<int32_t>(row.max_mp * growth_factors[1][member] + 0.5);
  attack = static_cast<int32_t>(row.attack * growth_factors[2][member] + 0.5);
  defence = static_cast<int32_t>(row.defence * growth_factors[3][member] + 0.5);
  speed = static_cast<int32_t>(row.speed * growth_factors[4][member] + 0.5);
  for (int32_t& s : status) s = 0;
}

void Combatant::AddCharge(int32_t n) {
  const int32_t d = RandomUpTo(1);
  charge = charge + n + d;
  // Example: a charge of 48 with n 3 becomes 51 or 52, then is capped at 50.
  if (charge > CHARGE_MAX) charge = CHARGE_MAX;
}

// Comparing with COINS_MAX - n avoids forming a sum past the cap: 99999995 coins plus 9 gives
// 99999995 > 99999990, so the result is COINS_MAX.
void AddCoins(int32_t n) { coins = coins > COINS_MAX - n ? COINS_MAX : coins + n; }

int32_t UseHelper(int32_t helper) {
  int32_t j = -1;
  for (int32_t s = 0; s < HELPER_SLOTS; s++) {
    if (helper_slots[s] == helper) j = s;  // the later slot is spent first
  }
  if (j < 0) return -1;
  helper_uses[j] -= 1;
  // A slot whose uses reach 0 is emptied, so a shop can fill it again.
  if (helper_uses[j] == 0) helper_slots[j] = 0;
  return j;
}

// A slot's place comes from the event file or a save; a place outside the
// tables names no cell, so there is nothing to clear.
static void ClearSlotCell(const EventSlot& slot) {
  if (slot.map < 0 || slot.map >= MAP_COUNT || slot.x < 0 || slot.x >= MAP_SIZE || slot.y < 0 ||
      slot.y >= MAP_SIZE) {
    return;
  }
  cell_events[slot.map][slot.x][slot.y].type = CELL_NONE;
}

void RemoveFinishedEvents() {
  for (int32_t k = 0; k < EVENT_SLOT_COUNT; k++) {
    // Talk slots count as finished for any non-zero done; the step-slot function below needs done
    // above 0.
    if (event_slots[k].done != 0) ClearSlotCell(event_slots[k]);
  }
}

void RemoveFinishedStepEvents() {
  for (int32_t k = STEP_SLOT_BASE; k < EVENT_SLOT_COUNT; k++) {
    if (event_slots[k].done > 0) ClearSlotCell(event_slots[k]);
  }
}

static uint32_t game_random_state = 1;

int32_t GameRandom() {
  // Unsigned arithmetic wraps modulo 2^32; bits 16 to 30 of the new state form the 0..32767
  // result.
  game_random_state = game_random_state * 214013u + 2531011u;
  return static_cast<int32_t>((game_random_state >> 16) & 32767u);
}

void ResetGameRandom() { game_random_state = 1; }
