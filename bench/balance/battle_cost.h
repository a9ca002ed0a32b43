// What random battles cost a party, measured the same way by every balance
// program: the share of the party's hit points one battle takes, and the
// spread of those shares over many battles.
#pragma once

#include <vector>

#include "core/state.h"

// One battle watched from its first move to its end. The share is the hit
// points the present members lost, over the sum of their maximum hit points
// when it began; a member who fell counts as having lost all it had (the
// victory stands it up again with 1 hp).
struct BattleCost {
  bool present[PARTY_SIZE] = {};
  bool fell[PARTY_SIZE] = {};
  int hp_before[PARTY_SIZE] = {};
  int max_before[PARTY_SIZE] = {};

  void Begin();
  // At every look while the battle is on: notes who has fallen.
  void Watch();
  // The share lost, 0..1 (a healed party can come out ahead: below 0).
  double Share() const;
  // The share of its hit points the party had when the battle began.
  double StartShare() const;
};

// Shares of many battles: count, mean, 90th percentile (nearest rank) and worst.
struct CostSpread {
  std::vector<double> shares;
  void Add(double share) { shares.push_back(share); }
  int Count() const { return static_cast<int>(shares.size()); }
  double Mean() const;
  double Percentile(double p) const;
  double Worst() const;
};
