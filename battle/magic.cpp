#include "battle/magic.h"

// The spells come with the next part of the battle. Until then the command
// spends the turn and casts nothing.
void CastMagic(int32_t) {}
