// Choosing the enemies of a battle and placing them on the ring.
#pragma once

#include <cstdint>

// The lineup of a random battle: one of the ten of the party's map quarter,
// picked by draw (0..9).
int32_t RandomLineupIndex(int32_t map, int32_t x, int32_t y, int32_t draw);
// The ring place (-3..4) that a draw of RandomUpTo(13) gives.
int32_t RingPlaceFromDraw(int32_t draw);
