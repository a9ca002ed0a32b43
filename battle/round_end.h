// What happens at the end of each round: the surprise attack, the helpers
// that act by themselves and the story battles' scripts.
#pragma once

#include <cstdint>

// The kind the surprise attack always brings near death (the rescue's captor).
constexpr int32_t RESCUE_CAPTOR_KIND = 19;

// The script tests, read from the battle's state.
// The rescue: armed, members 0 and 3 paralysed for more than one turn, and
// either of them under 30 hp.
bool RescueScriptFires();
// The death spell: armed, and enemy slots 5..8 all in use and fallen.
bool HeartStopScriptFires();

// The surprise attack's blow: a normal blow times 3.2, 3333 on the captor.
int32_t SurpriseDamage(int32_t target);

// Returns true when one of them has ended the battle.
bool RunRoundEndEvents();
