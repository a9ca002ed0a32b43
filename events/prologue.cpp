#include "core/state.h"
#include "events/story.h"
#include "kit/kit.h"

// Completes the new game. The prologue's scenes are told in a later chapter
// of the game's making; until then the party sets out where the world's data
// puts it.
void PlayPrologue() {
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    combatants[i].level = 1;
    combatants[i].exp_to_next = 200;
    combatants[i].max_charge = CHARGE_MAX;
  }
  encounter_steps = RandomUpTo(20) + 30;
}
