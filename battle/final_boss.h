// The final boss's own script: while her hp is high one of four moves (the
// double and consecutive attacks, a summoned soldier, the curse staff); below
// 3500 hp a chant and the big spell in turn, which a light film sends back.
#pragma once

#include <cstdint>

constexpr int32_t BOSS_PHASE_TWO_HP = 3500;
constexpr int32_t SUMMON_KINDS[4] = {44, 35, 31, 13};
constexpr int32_t SOLDIER_SLOT = 5;

enum BossMove : int32_t { BOSS_MOVE_DOUBLE_ATTACK, BOSS_MOVE_CONSECUTIVE, BOSS_MOVE_SUMMON, BOSS_MOVE_CURSE_STAFF };
// The move of phase one for a draw of RandomUpTo(5).
BossMove BossMoveOfDraw(int32_t draw);

// One of the moves of phase one.
void PerformBossMove(BossMove move, double* view, int32_t actor, int32_t target);

void PerformFinalBossSpecial(double* view, int32_t actor, int32_t target);
