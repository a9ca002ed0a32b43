#include "battle/battle.h"

// Battles are fought once the battle system is in; until then an encounter
// passes without a fight.
void SetUpBattle(int32_t) {}
void RunBattle(int32_t) {}
