// Fading the field view out to black or white and in again; the party panel
// stays as it is.
#pragma once

#include <cstdint>

constexpr double FADE_SPEED = 350.0;  // fade levels per second

// FADE_OUT_BLACK, FADE_OUT_WHITE, FADE_IN_BLACK or FADE_IN_WHITE.
void FadeField(int32_t dir);
