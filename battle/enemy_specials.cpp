#include "battle/enemy_specials.h"

// The enemies' specials come with the next part of the battle. Until then
// every kind acts as one without a special: nothing is done, drawn or played,
// and the turn passes.
void PerformEnemySpecial(double*, int32_t, int32_t) {}
