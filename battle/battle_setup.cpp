/*
 * Prepares a battle for RunBattle. It picks a lineup, either fixed from FIXED_LINEUP_BASE or
 * random from the party's map and position, and fills the enemy slots from enemy_templates. It
 * then resets every gauge and status and refreshes the members' stats for their levels. The music
 * switches to the battle theme unless keep_music is 1, and the opening band plays before the first
 * view is shown.
 */
#include "battle/battle.h"
#include "battle/battle_setup.h"
#include "battle/battle_view.h"
#include "core/assets.h"
#include "core/field_view.h"
#include "core/party_panel.h"
#include "core/music_and_quit.h"
#include "core/state.h"
#include "kit/kit.h"

int32_t RandomLineupIndex(int32_t map, int32_t x, int32_t y, int32_t draw) {
  // Example: map 2, x 300, y 140 and a draw of 4 give 2 * LINEUPS_PER_MAP + 2*10 + 1*20 + 4, which
  // is 2 * LINEUPS_PER_MAP + 44.
  return map * LINEUPS_PER_MAP + (x / 128) * 10 + (y / 128) * 20 + draw;
}

// A draw of 0 gives place -2, and a draw of RING_PLACES - 1 gives (RING_PLACES % RING_PLACES) - 3
// = -3.
int32_t RingPlaceFromDraw(int32_t draw) { return ((draw % RING_PLACES) + 1) % RING_PLACES - 3; }

namespace {

bool PlaceTaken(int32_t place, int32_t before_slot) {
  for (int32_t s = FIRST_ENEMY_SLOT; s < before_slot; s++) {
    if (combatants[s].battle_position == place) return true;
  }
  return false;
}

void PlaceEnemy(int32_t i, int32_t kind) {
  const int32_t s = FIRST_ENEMY_SLOT + i;
  Combatant& e = combatants[s];
  e.active = 1;
  // The first enemy always stands at place 0, the middle of the opening view. Each later enemy
  // redraws until its place differs from every earlier enemy's.
  if (i == 0) {
    e.battle_position = 0;
  } else {
    int32_t p;
    do p = RingPlaceFromDraw(RandomUpTo(13));
    while (PlaceTaken(p, s));
    e.battle_position = p;
  }
  CopyEnemyTemplate(e, kind);
}

// A black band opens from the middle row over the field at 600 px a second.
void PlayOpeningBand() {
  double h = 0.0;
  while (PumpWindowMessages() == 0 && h < 240.0) {
    DrawField();
    DrawStatusPanel();
    h += avg_frame_seconds * 600.0;
    // The band grows both ways from y 240 until it covers 0..480.
    DrawRectangle(0, static_cast<int>(240 - h), VIEW_PIXELS, static_cast<int>(240 + h), PackColor(0, 0, 0), 1);
    PresentFrame();
  }
}

}  // namespace

void CopyEnemyTemplate(Combatant& e, int32_t kind) {
  const Combatant& t = enemy_templates[kind];
  e.kind = kind;
  e.level = t.level;
  e.max_hp = t.max_hp;
  e.attack = t.attack;
  e.defence = t.defence;
  e.speed = t.speed;
  e.charge = t.charge;
  e.exp_to_next = t.exp_to_next;
  e.hp = e.max_hp;
}

void SetUpBattle(int32_t lineup) {
  const int32_t index = lineup >= 0 ? FIXED_LINEUP_BASE + lineup
                                    : RandomLineupIndex(map_id, pos_x, pos_y, RandomUpTo(9));
  if (keep_music != 1) PlaySoundHandle(music[MUSIC_BATTLE], PLAY_LOOP);

  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s].active = 0;
  ambush_pending = 0;
  const EnemyLineup& chosen = enemy_lineups[index];
  // A lineup longer than the number of enemy slots is cut off at that number.
  for (int32_t i = 0; i < chosen.count && i < COMBATANT_COUNT - FIRST_ENEMY_SLOT; i++) {
    PlaceEnemy(i, chosen.enemy[i]);
  }
  for (Combatant& c : combatants) {
    c.atb = 0;
    for (int32_t& st : c.status) st = 0;
  }
  for (int32_t m = 0; m < PARTY_SIZE; m++) {
    combatants[m].ApplyLevelStats(level_stats[combatants[m].level], m);
  }

  if (keep_music != 1) {
    StopSoundHandle(music[FieldMusicIndex()]);
    StopSoundHandle(music[MUSIC_TOWN]);
  }
  PlaySoundHandle(sounds[10], PLAY_BACKGROUND);
  PlayOpeningBand();
  DrawBattleView(0, 0, 0, 0);
  DrawStatusPanel();
  PresentFrame();
}
