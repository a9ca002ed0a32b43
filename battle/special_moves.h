// The third command: each member's special move. The hero's boomerang flies
// round the panorama (extra laps earned by alternating buttons 2 and 3), the
// heroine's knife stabs up to five times, the thief hides for a surprise
// attack, and the mage's staff trips the enemies that have not yet acted.
#pragma once

#include <cstdint>

#include "core/state.h"

constexpr double RING_PIXELS = 800.0;

// a - b on the 800-px ring of the panorama, in -400..400.
double RingGap(double a, double b);

// The boomerang's flight: boomerang_x is where it is, in the units of the
// view; boomerang_extra_lap is 1 while an earned lap is due.

// Back 1..29 px short of the thrower's angle with no lap due.
bool FlightEnds(double boomerang_x, int32_t boomerang_extra_lap, double view);
// Just past the thrower with a lap due: the hit flags clear for a new lap.
bool LapClears(double boomerang_x, int32_t boomerang_extra_lap, double view);
// Button 2 alone arms (boomerang_armed), then button 3 alone counts an
// alternation (boomerang_presses); the k-th extra lap (boomerang_laps) needs
// 3 (k - 1) + 1 of them. first and second are two fresh reads.
void CountAlternation(int32_t first, int32_t second, int32_t& boomerang_armed, int32_t& boomerang_presses,
                      int32_t& boomerang_laps, int32_t& boomerang_extra_lap);
// One hit: a blow with a spread of up to 15 %, less the defence, times 1.1,
// never below 0, one point more one time in two. Draws GameRandom twice.
int32_t BoomerangDamage(const Combatant& thrower, const Combatant& target);

// A further knife stab: whether it draws its 2-in-4 chance, and whether it
// comes whatever the chance. stab 0 blinds, 1 weakens, 2 paralyses, 3 halves.
struct StabRule {
  bool draws;
  bool always;
};
constexpr int32_t KNIFE_PRONE_KIND = 50;
StabRule KnifeStabRule(int32_t stab, int32_t member_level, int32_t enemy_level, int32_t enemy_kind);

void PerformSpecialMove(int32_t member);
