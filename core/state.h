// The shared state of the whole game: records, tables, globals, the saved
// variables with their named indices, and the constants several files use.
// Everything here is plain static data that lives for the whole run.
#pragma once

#include <cstdint>

// ---- constants ---------------------------------------------------------------
constexpr int32_t SCENE_FIELD = 1;
constexpr int32_t SCENE_STEP = 3;

constexpr int32_t CELL_NONE = -1;
constexpr int32_t CELL_PERSON = 0;
constexpr int32_t CELL_WARP = 1;
constexpr int32_t CELL_BUILDING = 2;
constexpr int32_t CELL_STORY_PERSON = 3;
constexpr int32_t CELL_DOOR = 4;
constexpr int32_t CELL_HEAL = 5;
constexpr int32_t CELL_SIGN = 6;
constexpr int32_t CELL_WARP_PAIR = 7;
constexpr int32_t CELL_STEP_EVENT = 8;
constexpr int32_t CELL_ONE_WAY_WARP = 9;
constexpr int32_t CELL_TILE = 10;

constexpr int32_t BUILDING_HOUSE = 0;
constexpr int32_t BUILDING_WIDE_HOUSE = 1;
constexpr int32_t BUILDING_CLOSED = 2;
constexpr int32_t BUILDING_INN = 3;
constexpr int32_t BUILDING_SHOP = 4;

constexpr int32_t INTERIOR_MAP = 1;

// The tables have room for MAP_COUNT maps; only maps 0..MAP_FILE_COUNT - 1
// have files, and every place the data, a save or a warp names lies on them.
constexpr int32_t MAP_COUNT = 10;
constexpr int32_t MAP_FILE_COUNT = 6;
constexpr int32_t MAP_SIZE = 256;

constexpr int32_t DIR_UP = 0;
constexpr int32_t DIR_RIGHT = 1;
constexpr int32_t DIR_DOWN = 2;
constexpr int32_t DIR_LEFT = 3;

constexpr int32_t FADE_OUT_BLACK = -1;
constexpr int32_t FADE_OUT_WHITE = -2;
constexpr int32_t FADE_IN_BLACK = 1;
constexpr int32_t FADE_IN_WHITE = 2;

constexpr int32_t MSG_INSTANT = -1;
constexpr int32_t MSG_NO_WAIT = 0;
constexpr int32_t MSG_WAIT_KEY = 1;
constexpr int32_t MSG_KEEP_VIEW = 2;

constexpr int32_t MEMBER_HERO = 0;
constexpr int32_t MEMBER_HEROINE = 1;
constexpr int32_t MEMBER_THIEF = 2;
constexpr int32_t MEMBER_MAGE = 3;

constexpr int32_t PARTY_SIZE = 4;
constexpr int32_t FIRST_ENEMY_SLOT = 4;
constexpr int32_t COMBATANT_COUNT = 10;

constexpr int32_t MAX_LEVEL = 30;
constexpr int32_t CHARGE_MAX = 50;
constexpr int32_t SPECIAL_COST = 20;
constexpr int32_t EXP_PER_LEVEL = 300;
// The most coins the party can hold: far more than play earns (a victory
// gives 9 at most), and far enough below the 32-bit limit that no addition
// overflows.
constexpr int32_t COINS_MAX = 99999999;
constexpr int32_t ATB_THRESHOLD = 3000;
constexpr int32_t ENEMY_KINDS = 60;
constexpr int32_t PANORAMA_WIDTH = 800;
constexpr int32_t RING_PLACES = 8;
constexpr int32_t RANDOM_LINEUP = -1;
constexpr int32_t FIXED_LINEUP_BASE = 400;
constexpr int32_t FIXED_LINEUP_COUNT = 19;
constexpr int32_t LINEUPS_PER_MAP = 40;
constexpr int32_t LINEUP_COUNT = 500;

constexpr int32_t HELPER_KINDS = 12;
constexpr int32_t HELPER_SLOTS = 4;
constexpr int32_t HELPER_HEAL = 1;
constexpr int32_t HELPER_CURE = 2;
constexpr int32_t HELPER_REVIVE = 3;
constexpr int32_t HELPER_SILENCE = 4;
constexpr int32_t HELPER_TRIP = 5;
constexpr int32_t HELPER_REDIRECT = 6;
constexpr int32_t HELPER_SCARE = 7;
constexpr int32_t HELPER_SCOUT = 9;
constexpr int32_t HELPER_CROWS = 10;

constexpr int32_t EVENT_SLOT_COUNT = 50;
constexpr int32_t STEP_SLOT_BASE = 25;
constexpr int32_t VAR_COUNT = 300;

constexpr int32_t MUSIC_FIELD = 0;
constexpr int32_t MUSIC_FIELD_ALT = 1;
constexpr int32_t MUSIC_TOWN = 2;
constexpr int32_t MUSIC_BATTLE = 3;

constexpr int32_t MESSAGE_ROW_BYTES = 44;
constexpr int32_t VIEW_PIXELS = 480;
constexpr int32_t CELL_PIXELS = 32;
constexpr int32_t PANEL_BAND_HEIGHT = 100;
constexpr int32_t FONT_SIZE_SMALL = 16;
constexpr int32_t FONT_SIZE_TEXT = 18;
constexpr int32_t FRAME_MS = 16;

constexpr int32_t STATUS_GUARD = 0;
constexpr int32_t STATUS_REVERSE = 1;
constexpr int32_t STATUS_REFLECT = 2;
constexpr int32_t STATUS_POISON = 3;
constexpr int32_t STATUS_PARALYSIS = 4;
constexpr int32_t STATUS_WEAKENED = 5;
constexpr int32_t STATUS_SILENCE = 6;
constexpr int32_t STATUS_BLIND = 7;
constexpr int32_t STATUS_COUNT = 10;

// ---- records -----------------------------------------------------------------

// One layout for party members, battle enemies, level-table rows and enemy
// templates. Twenty-five signed 32-bit fields, in this order.
struct Combatant {
  int32_t active;
  int32_t level;
  int32_t kind;
  int32_t max_hp;
  int32_t hp;
  int32_t max_mp;
  int32_t mp;
  int32_t max_charge;
  int32_t charge;
  int32_t attack;
  int32_t defence;
  int32_t speed;
  int32_t status[STATUS_COUNT];
  int32_t atb;
  int32_t exp_to_next;
  int32_t battle_position;

  // The five level-derived stats from a level-table row, scaled by the
  // member's growth factors; clears the statuses. hp and mp are not refilled.
  void ApplyLevelStats(Combatant row, int32_t member);
  // Adds n and a random 0 or 1 to the special-move gauge, capped at CHARGE_MAX.
  void AddCharge(int32_t n);
};
static_assert(sizeof(Combatant) == 25 * sizeof(int32_t));

struct CellEvent {
  int32_t type;
  int32_t a;
  int32_t b;
  int32_t c;
};

// One cell of one map.
struct MapCell {
  int32_t map;
  int32_t x;
  int32_t y;
};
// The exit warps of the inn and the shop; their doors point them back at the
// door used.
constexpr MapCell INN_EXIT_CELL = {INTERIOR_MAP, 27, 34};
constexpr MapCell SHOP_EXIT_CELL = {INTERIOR_MAP, 12, 35};

struct EnemyLineup {
  int32_t enemy[6];
  int32_t count;
};

struct EventSlot {
  int32_t done;
  int32_t map;
  int32_t x;
  int32_t y;
};
static_assert(sizeof(EventSlot) == 4 * sizeof(int32_t));

// ---- tables --------------------------------------------------------------------
extern Combatant combatants[COMBATANT_COUNT];
extern Combatant level_stats[MAX_LEVEL + 1];
extern Combatant enemy_templates[ENEMY_KINDS];
extern EnemyLineup enemy_lineups[LINEUP_COUNT];
extern CellEvent cell_events[MAP_COUNT][MAP_SIZE][MAP_SIZE];  // [map][x][y]
inline CellEvent& CellEventAt(const MapCell& c) { return cell_events[c.map][c.x][c.y]; }
extern int32_t tile_map[MAP_COUNT][MAP_SIZE][MAP_SIZE];       // [map][x][y]
extern int32_t tile_blocks[1000];
extern const double growth_factors[5][PARTY_SIZE];
extern const int32_t dir_dx[4];
extern const int32_t dir_dy[4];
extern const int32_t helper_prices[HELPER_KINDS];

// ---- position, scene and timing ------------------------------------------------
extern int32_t map_id;
extern int32_t pos_x;
extern int32_t pos_y;
extern int32_t facing;
extern double step_offset;
extern int32_t scene;
extern double frame_seconds;
extern double avg_frame_seconds;
extern int32_t last_frame_ms;
extern int32_t vsync_ok;

// ---- saved variables -------------------------------------------------------------
extern int32_t vars[VAR_COUNT];

// Named places inside vars. The saved file writes vars whole, so every piece
// of state that must survive a save lives here.
inline int32_t& encounter_steps = vars[0];
inline int32_t& coins = vars[1];
inline int32_t* const shop_helpers = &vars[5];   // 2 entries: helper number - 1
inline int32_t* const helper_slots = &vars[7];   // 4 entries: helper number, 0 = empty
inline int32_t* const helper_uses = &vars[11];   // 4 entries
inline int32_t& inn_stayed = vars[15];
inline int32_t& met_earth_man = vars[16];
inline int32_t& mine_rival_beaten = vars[17];
inline int32_t& ambush_pending = vars[18];
inline int32_t& thief_arc = vars[19];
inline int32_t& in_town = vars[20];
inline int32_t& town_entry_x = vars[21];
inline int32_t& town_entry_y = vars[22];
inline int32_t& coins_set_aside = vars[24];
inline int32_t& party_reunited = vars[25];
inline int32_t& slide_dir = vars[26];
inline int32_t& rescue_script = vars[27];
inline int32_t& stone_quest = vars[28];
inline int32_t& duel_script = vars[29];
inline int32_t& resistance_arc = vars[30];
inline int32_t& keep_music = vars[31];
inline int32_t& heart_stop_script = vars[32];
inline int32_t& boss_phase_two = vars[33];
inline int32_t& boss_chanting = vars[34];
constexpr int32_t EVENT_SLOT_VAR = 100;
// Talk event k uses slot k, step event a uses slot STEP_SLOT_BASE + a.
inline EventSlot* const event_slots = reinterpret_cast<EventSlot*>(&vars[EVENT_SLOT_VAR]);

// ---- operations on the state ------------------------------------------------------

// Adds n (0 or more) coins, capped at COINS_MAX.
void AddCoins(int32_t n);
// Spends one use of the given helper number; returns the slot used, or -1.
int32_t UseHelper(int32_t helper);
// Clears the cell of every finished event (talk and step slots).
void RemoveFinishedEvents();
// The same for the step-event slots only.
void RemoveFinishedStepEvents();

// The runtime's own linear congruential generator: never reseeded, so its
// sequence is the same in every run. 0..32767.
int32_t GameRandom();
// Puts the generator back to its state at program start (tests only need it).
void ResetGameRandom();
