/*
 * Draws the enemies' ring as a panorama that turns with a view angle, and lets a member aim by
 * turning it. Each ring place takes 100 px of the PANORAMA_WIDTH panorama. SpriteLeft and
 * RingOffset turn a place and an angle into a screen x and an offset from the middle.
 * DrawBattleView clips to the view, draws every standing enemy with its status letters and
 * restores the clip and font. AimView changes the caller's angle until a fresh press of button 1.
 */
#include "battle/battle_view.h"

#include "core/assets.h"
#include "core/frame_pacing.h"
#include "core/state.h"
#include "core/texts.h"

double WrapView(double view) {
  if (view > 500.0) return view - PANORAMA_WIDTH;
  if (view < -300.0) return view + PANORAMA_WIDTH;
  return view;
}

namespace {

// A remainder that is never negative, whatever the angle.
int32_t Wrap800(int32_t n) {
  const int32_t r = n % PANORAMA_WIDTH;
  // C++ % keeps the sign of n, so the remainder is lifted by one width: with a width of 800, -50
  // becomes 750.
  return r < 0 ? r + PANORAMA_WIDTH : r;
}

PackedColor StatusColour(int32_t status) {
  return status <= STATUS_REFLECT ? PackColor(128, 255, 255) : PackColor(255, 128, 128);
}

bool Button1Held() { return (ReadInputBits(INPUT_KEYS_AND_PAD1) & INPUT_BUTTON1) != 0; }

}  // namespace

int32_t SpriteLeft(int32_t place, int32_t v) { return Wrap800(100 * place - v + 1099) - 107; }

// Example: with a width of 800, place 0 at view 0 gives 1100 % 800 - 300 = 0, the middle, and
// SpriteLeft gives 1099 % 800 - 107 = 192.
int32_t RingOffset(int32_t place, int32_t v) { return Wrap800(100 * place - v + 1100) - 300; }

bool InSight(int32_t place, int32_t v) {
  const int32_t d = RingOffset(place, v);
  return d > -SIGHT_REACH && d < SIGHT_REACH;
}

ImageHandle EnemyImage(int32_t kind, int32_t frame) {
  // Each row of enemy_images holds 15 kinds with two pictures each, so kind 17 with frame 1 is row
  // 1, index 5.
  return enemy_images[kind / 15][(kind % 15) * 2 + frame];
}

void DrawBattleView(int32_t view, int32_t shake_slot, int32_t effect, int32_t highlight_slot) {
  SetClipArea(0, 0, VIEW_PIXELS, VIEW_PIXELS);
  DrawRectangle(0, 0, VIEW_PIXELS, VIEW_PIXELS, PackColor(0, 0, 0), 1);
  ResizeTextFont(FONT_SIZE_SMALL);
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    const Combatant& e = combatants[s];
    if (e.active == 0 || e.hp <= 0) continue;
    int32_t x = SpriteLeft(e.battle_position, view);
    if ((effect == 1 || effect == -1) && (shake_slot == s || shake_slot < 0)) {
      x += effect * (RandomUpTo(2) + 1);
    }
    if (s == highlight_slot) {
      // effect / 2 is integer division, so effect 2 picks the second picture and 0, 1 and -1 pick
      // the first.
      DrawImageAt(x, ENEMY_TOP, EnemyImage(e.kind, effect / 2), 0);
    } else {
      DrawImageAt(x, ENEMY_TOP, EnemyImage(e.kind, 0), 1);
    }
    int32_t k = 0;
    for (int32_t j = 0; j < 8; j++) {
      if (e.status[j] == 0) continue;
      // The first letter sits at x + 78, and each further status moves the next letter 18 px
      // further left.
      k++;
      DrawTextAt(x + 96 - 18 * k, 260, status_letters[j], StatusColour(j), 0);
    }
  }
  ResizeTextFont(FONT_SIZE_TEXT);
  SetClipArea(0, 0, SCREEN_W, SCREEN_H);
}

void AimView(double* view, int32_t member) {
  PaceFrame();
  frame_seconds = 0.0;
  while (PumpWindowMessages() == 0 && Button1Held()) WaitMilliseconds(10);
  while (PumpWindowMessages() == 0 && !Button1Held()) {
    if (combatants[member].status[STATUS_BLIND] >= 1) {
      DrawRectangle(0, 0, VIEW_PIXELS, VIEW_PIXELS, PackColor(0, 0, 0), 1);
    } else {
      DrawBattleView(static_cast<int32_t>(*view), 0, 0, 0);
    }
    DrawImageAt(225, 120, icons[13], 0);
    DrawImageAt(10, 350, img_message_frame, 0);
    const int bits = ReadInputBits(INPUT_KEYS_AND_PAD1);
    if (bits & INPUT_RIGHT) *view += frame_seconds * AIM_SPEED;
    if (bits & INPUT_LEFT) *view -= frame_seconds * AIM_SPEED;
    *view = WrapView(*view);
    PresentFrame();
    PaceFrame();
  }
}
