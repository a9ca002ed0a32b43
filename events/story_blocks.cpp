/*
 * Carries out the story blocks on shared game state. Dialogue passes through StoryText and
 * ShowMessage in the speaker's colour. Actors are cells of cell_events written directly, and Actor
 * offsets are resolved against the party's current cell at the moment of each call. Members, event
 * slots and battles are set through combatants, event_slots and the battle calls.
 */
#include "events/story_blocks.h"

#include "battle/battle.h"
#include "core/assets.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "events/story_text.h"

// Indexed by the Speaker's underlying value, so the rows must stay in the enum's order; there are
// 14 rows, one per SPEAKER_COUNT.
const SpeakerRgb speaker_rgb[SPEAKER_COUNT] = {
    {255, 192, 192}, {255, 255, 127}, {160, 255, 255}, {160, 255, 160}, {255, 255, 255},
    {196, 196, 196}, {196, 255, 255}, {255, 128, 255}, {192, 192, 192}, {127, 127, 127},
    {255, 196, 255}, {255, 196, 196}, {255, 128, 128}, {255, 127, 127},
};

PackedColor SpeakerColour(Speaker who) {
  const SpeakerRgb& c = speaker_rgb[static_cast<int>(who)];
  return PackColor(c.r, c.g, c.b);
}

void Say(Speaker who, const char* utf8) {
  ShowMessage(StoryText(utf8), MSG_WAIT_KEY, 0, SpeakerColour(who));
}

void Say(std::initializer_list<Line> lines) {
  for (const Line& line : lines) Say(line.who, line.text);
}

void RedrawField() {
  DrawField();
  DrawStatusPanel();
  PresentFrame();
}

void Flash() { FadeField(FADE_IN_WHITE); }

void PlayEffect(int32_t sound) { PlaySoundHandle(sounds[sound], PLAY_BACKGROUND); }

// Bounds check shared by the cell writers; any coordinate outside the grid makes them do nothing.
static bool OnMap(int32_t map, int32_t x, int32_t y) {
  return map >= 0 && map < MAP_COUNT && x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE;
}

void PlaceActor(int32_t map, int32_t x, int32_t y, int32_t sprite, int32_t facing_dir) {
  if (!OnMap(map, x, y)) return;
  // Only type, a (sprite) and b (facing) are written; any other fields of the cell keep their old
  // values.
  CellEvent& cell = cell_events[map][x][y];
  cell.type = CELL_PERSON;
  cell.a = sprite;
  cell.b = facing_dir;
}

void RemoveActor(int32_t map, int32_t x, int32_t y) {
  if (!OnMap(map, x, y)) return;
  // Only the type is cleared; the sprite and facing stay in the cell until a later PlaceActor
  // overwrites them.
  cell_events[map][x][y].type = CELL_NONE;
}

void TurnActor(int32_t map, int32_t x, int32_t y, int32_t facing_dir) {
  if (!OnMap(map, x, y)) return;
  cell_events[map][x][y].b = facing_dir;
}

void Walk(Actor& actor, int32_t dir, int32_t cells) {
  for (int32_t i = 0; i < cells; i++) WalkCharacter(actor.sprite, actor.dx, actor.dy, dir);
}

void Place(const Actor& actor, int32_t facing_dir) {
  // The cell is taken from pos_x/pos_y at call time, so moving the party before Place shifts where
  // the actor lands.
  PlaceActor(map_id, pos_x + actor.dx, pos_y + actor.dy, actor.sprite, facing_dir);
}

void Remove(const Actor& actor) { RemoveActor(map_id, pos_x + actor.dx, pos_y + actor.dy); }

void JoinMember(int32_t member, int32_t level, int32_t exp) {
  Combatant& m = combatants[member];
  m.active = 1;
  m.level = level;
  m.ApplyLevelStats(level_stats[level], member);
  m.hp = m.max_hp;
  // Only the mage's mp is refilled; the other members keep whatever mp they had.
  if (member == MEMBER_MAGE) m.mp = m.max_mp;
  m.exp_to_next = exp;
}

void FinishEvent(int32_t slot) {
  event_slots[slot].done = 1;
  RemoveFinishedEvents();
}

void StartStoryBattle(int32_t lineup) {
  SetUpBattle(lineup);
  RunBattle(0);
}

void PushParty(int32_t dir) {
  facing = dir;
  // Resetting the offset makes the pushed step start from the cell's origin rather than partway
  // through a step.
  step_offset = 0.0;
  scene = SCENE_STEP;
}
