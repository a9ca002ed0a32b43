// An enemy's special action, chosen by its kind.
#pragma once

#include <cstdint>

// Leaves its closing picture in the back screen for the enemy turn to show.
void PerformEnemySpecial(double* view, int32_t actor, int32_t target);
