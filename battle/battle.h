// Battles: set-up from a lineup, and the whole battle.
#pragma once

#include <cstdint>

// lineup: an index of enemy_lineups, or RANDOM_LINEUP for one of the map quarter.
void SetUpBattle(int32_t lineup);
// Runs the whole battle inside the caller's frame.
void RunBattle(int32_t random_encounter);
