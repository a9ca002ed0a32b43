/*
 * Records each present member's hit points when a battle begins (Begin), marks those who drop to
 * zero while it runs (Watch), and turns them into shares of the party's maximum hit points; Begin
 * must run first. CostSpread summarises many battles' shares.
 */
#include "bench/balance/battle_cost.h"

#include <algorithm>
#include <cmath>

void BattleCost::Begin() {
  for (int i = 0; i < PARTY_SIZE; i++) {
    const Combatant& m = combatants[i];
    present[i] = m.active == 1;
    fell[i] = false;
    hp_before[i] = m.hp;
    max_before[i] = m.max_hp;
  }
}

void BattleCost::Watch() {
  for (int i = 0; i < PARTY_SIZE; i++) {
    if (present[i] && combatants[i].hp <= 0) fell[i] = true;
  }
}

double BattleCost::Share() const {
  long lost = 0, whole = 0;
  for (int i = 0; i < PARTY_SIZE; i++) {
    if (!present[i]) continue;
    // A member who fell counts from its starting hit points down to 0, even if it is later stood
    // up with 1.
    const int after = fell[i] ? 0 : combatants[i].hp;
    lost += hp_before[i] - after;
    whole += max_before[i];
  }
  return whole > 0 ? static_cast<double>(lost) / static_cast<double>(whole) : 0.0;
}

double BattleCost::StartShare() const {
  long had = 0, whole = 0;
  for (int i = 0; i < PARTY_SIZE; i++) {
    if (!present[i]) continue;
    had += hp_before[i];
    whole += max_before[i];
  }
  return whole > 0 ? static_cast<double>(had) / static_cast<double>(whole) : 0.0;
}

double CostSpread::Mean() const {
  if (shares.empty()) return 0.0;
  double sum = 0.0;
  for (double s : shares) sum += s;
  return sum / static_cast<double>(shares.size());
}

double CostSpread::Percentile(double p) const {
  if (shares.empty()) return 0.0;
  std::vector<double> sorted = shares;
  std::sort(sorted.begin(), sorted.end());
  // With 10 shares and p = 90 the rank is 9, so the ninth smallest; a rank of 0 is raised to 1.
  const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

double CostSpread::Worst() const {
  return shares.empty() ? 0.0 : *std::max_element(shares.begin(), shares.end());
}
