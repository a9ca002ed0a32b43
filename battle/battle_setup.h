// Choosing the enemies of a battle and placing them on the ring.
#pragma once

#include <cstdint>

#include "core/state.h"

// The lineup of a random battle: one of the ten of the party's map quarter,
// picked by draw (0..9).
int32_t RandomLineupIndex(int32_t map, int32_t x, int32_t y, int32_t draw);
// An enemy slot takes the stats of its kind's template, with full hp.
void CopyEnemyTemplate(Combatant& e, int32_t kind);
// The ring place (-3..4) that a draw of RandomUpTo(13) gives.
int32_t RingPlaceFromDraw(int32_t draw);
