// What a battle keeps while it runs, shared by the battle's files: the view
// angle, the round, the slot whose turn it is, the struck slot, how many
// other members can act, and the line being composed. The battle's other
// state lives in combatants and vars.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/state.h"
#include "kit/kit.h"

constexpr size_t MESSAGE_TEXT_BYTES = 200;
constexpr int32_t NO_TARGET = -1;

struct BattleLocals {
  int32_t random_encounter;  // 1: a random battle of the field; 0: a story battle
  double view;               // the panorama position in the middle of the view
  int32_t round;             // rounds completed
  int32_t acting_slot;       // the slot the gauge pass visits
  int32_t target_slot;       // the slot an action strikes, NO_TARGET for none
  int32_t able_others;       // at a member's turn: other members who can still act
  char message_text[MESSAGE_TEXT_BYTES];
};
extern BattleLocals battle;

// A slot is in use while active; standing while in use with hp above 0.
inline bool IsInUse(const Combatant& c) { return c.active != 0; }
inline bool IsStanding(const Combatant& c) { return c.active != 0 && c.hp > 0; }
// Whether any slot of first..last (inclusive) is standing.
bool AnyStanding(int32_t first, int32_t last);
inline bool AnyMemberStanding() { return AnyStanding(0, PARTY_SIZE - 1); }
inline bool AnyEnemyStanding() { return AnyStanding(FIRST_ENEMY_SLOT, COMBATANT_COUNT - 1); }

// The name battle lines use: a member's name, or the name of an enemy's kind.
const char* CombatantName(int32_t slot);

// printf into a bounded buffer; a letter cut in half at the end is dropped.
// Returns the length written.
size_t FormatLine(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The empty message window over the bottom of the view.
void DrawMessageFrame();
// A white line of the battle drawn at once from the given row (0..3).
void ShowBattleLine(const char* text, int32_t row);
// The row after a first line that may wrap: strlen / 44 + 1.
int32_t RowAfter(const char* first_line);

PackedColor White();
