#include "core/frame_pacing.h"

#include "core/state.h"
#include "kit/kit.h"

// Milliseconds since the last paced frame, taken in 32-bit integers so the
// clock's wrap-around does not disturb it.
static int32_t MsSinceLastFrame() {
  return static_cast<int32_t>(timeGetTime() - static_cast<uint32_t>(last_frame_ms));
}

void PaceFrame() {
  if (vsync_ok == 0) {
    // Sleeps out the rest of the frame between polls rather than spinning;
    // the wait pumps too and ends at once when the window closes.
    while (MsSinceLastFrame() < FRAME_MS) {
      if (PumpWindowMessages() != 0) break;
      const int32_t left = FRAME_MS - MsSinceLastFrame();
      if (left > 0) WaitMilliseconds(left);
    }
  }
  frame_seconds = MsSinceLastFrame() / 1000.0;
  if (frame_seconds > 1.0) frame_seconds = 1.0;
  last_frame_ms = static_cast<int32_t>(timeGetTime());
}

void RunFlipTest() {
  vsync_ok = 0;
  for (int i = 0; i < FLIP_TEST_FLIPS; i++) {
    last_frame_ms = static_cast<int32_t>(timeGetTime());
    PresentFrame();
    const int32_t d = MsSinceLastFrame();
    if (d >= FRAME_MS - 1 && d <= FRAME_MS + 1) {
      vsync_ok = 1;
      return;
    }
  }
}
