// An enemy's turn: the view swings to it, it picks a member and either uses
// its special or attacks, and helpers may spoil or mend the blow.
#pragma once

#include <cstdint>

constexpr int32_t FINAL_BOSS_KIND = 59;

// Where the view swings to reach ring place p from view angle: the nearest
// of its copies p, p + 800 and p - 800 (the earlier on a tie), and how far.
struct SwingAim {
  int32_t goal;
  int32_t dist;
};
SwingAim AimAtPlace(int32_t place, double view);

enum class EnemyTurnEnd {
  kDone,      // the turn is over; the wipe-out test follows
  kBossFell,  // the final boss fell by her own spell; the victory test follows
};
EnemyTurnEnd RunEnemyTurn(int32_t actor);
