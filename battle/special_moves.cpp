#include "battle/special_moves.h"

// The special moves come with the next part of the battle. Until then the
// command spends the turn and leaves the charge alone.
void PerformSpecialMove(int32_t) {}
