// The message window at the bottom of the left view.
#pragma once

#include <cstdint>

#include "kit/kit.h"

// Types a CP932 text two bytes at a time, 22 full-width letters a row, from
// the given row (0..3). Modes: MSG_INSTANT, MSG_NO_WAIT, MSG_WAIT_KEY,
// MSG_KEEP_VIEW. Returns once button 1 is up, with the back screen as target.
void ShowMessage(const char* text, int32_t mode, int32_t line, PackedColor colour);
