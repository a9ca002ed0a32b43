// The party panel: the right 160 x 480 pixels, drawn whole from the state.
#pragma once

#include <cstdint>

void DrawStatusPanel();
// Draws value in decimal with the digit pictures; right_x is the left edge of
// the ones digit. A negative value draws as 0.
void DrawNumber(int32_t right_x, int32_t y, int32_t value);
