// The third command: each member's special move.
#pragma once

#include <cstdint>

void PerformSpecialMove(int32_t member);
