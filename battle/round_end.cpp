#include "battle/round_end.h"

// The round-end events come with the next part of the battle; until then a
// round ends with nothing more.
bool RunRoundEndEvents() { return false; }
