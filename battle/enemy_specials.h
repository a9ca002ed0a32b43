// An enemy's special action, chosen by its kind: the 60 kinds share 16
// behaviours. The final boss's own script is in final_boss.cpp.
#pragma once

#include <cstdint>

enum EnemySpecial : int32_t {
  ENEMY_SPECIAL_NONE,
  ENEMY_SPECIAL_BEAM,
  ENEMY_SPECIAL_WEAKEN,
  ENEMY_SPECIAL_POISON,
  ENEMY_SPECIAL_FIRE,
  ENEMY_SPECIAL_THROWN_TOOL,
  ENEMY_SPECIAL_DOUBLE_ATTACK,
  ENEMY_SPECIAL_GUARD,
  ENEMY_SPECIAL_SEAL,
  ENEMY_SPECIAL_DANCE,
  ENEMY_SPECIAL_PARALYSE,
  ENEMY_SPECIAL_PARTY_SPELL,
  ENEMY_SPECIAL_CRITICAL,
  ENEMY_SPECIAL_HEAL,
  ENEMY_SPECIAL_CROWS,
  ENEMY_SPECIAL_FINAL_BOSS,
};
// The behaviour of a kind; kinds outside 0..59 have none.
EnemySpecial SpecialOfKind(int32_t kind);

// power chances in 101: RandomUpTo(100) < power.
bool PowerChance(int32_t power);
// The actor's spread blow on a member before any guard: no one-point step.
// Draws GameRandom once.
int32_t SpreadDamage(int32_t actor, int32_t member);
// A third against a guard; the hp drops by the damage, never below 0.
// Returns the damage dealt after the guard.
int32_t StrikeMember(int32_t member, int32_t damage);

// Pieces the final boss shares.
void ShowSpecialCaption(const double* view, const char* caption, int32_t sound, bool red_glow, bool grey_glow);
void FlashHitOn(const double* view, const char* caption, int32_t member);
// The closing picture: view, panel, frame, caption and the result line on
// the row after the caption; AddCharge(1) on charged_member unless negative.
void DrawSpecialResult(const double* view, const char* caption, const char* result, int32_t charged_member);
// The damage line of a member.
void FormatDamageLine(char* out, int32_t member, int32_t damage);

// Leaves its closing picture in the back screen for the enemy turn to show.
void PerformEnemySpecial(double* view, int32_t actor, int32_t target);
