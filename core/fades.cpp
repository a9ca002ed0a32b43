/*
 * Shows the field fading: the field and panel are flipped once, then each paced frame redraws the
 * field under a grey rectangle whose alpha moves with elapsed time until it reaches 255, Esc is
 * held or the window closes.
 */
#include "core/fades.h"

#include "core/field_view.h"
#include "core/frame_pacing.h"
#include "core/party_panel.h"
#include "core/state.h"
#include "kit/kit.h"

void FadeField(int32_t dir) {
  double fade_level = 0.0;
  if (dir == FADE_OUT_BLACK) DrawField();
  DrawStatusPanel();
  CopyBackToFront();
  PaceFrame();
  // Zeroed so the first frame's elapsed time does not jump the fade ahead.
  frame_seconds = 0.0;
  DrawStatusPanel();

  // A direction of magnitude 1 gives grey 0, black; magnitude 2 gives 255, white.
  const int32_t grey = ((dir < 0 ? -dir : dir) - 1) * 255;
  while (PumpWindowMessages() == 0 && fade_level < 255.0 && IsKeyDown(SCAN_ESC) == 0) {
    DrawField();
    const int32_t level = static_cast<int32_t>(fade_level);
    SetBlending(BLEND_ALPHA, dir < 0 ? level : 255 - level);
    fade_level += frame_seconds * FADE_SPEED;
    DrawRectangle(0, 0, VIEW_PIXELS, VIEW_PIXELS, PackColor(grey, grey, grey), 1);
    CopyBackToFront();
    PaceFrame();
    SetBlending(BLEND_NONE, 255);
  }
}
