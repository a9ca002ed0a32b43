/*
 * Computes the numbers every part of a battle shares and plays the shared flashes. BoostedDamage
 * is the one damage formula, and NormalDamage calls it with a boost of 1 and no fixed kind.
 * GaugeGain and LosePoison take their random draws as parameters, so they compute their results
 * from those alone. The band flash and the veil draw over the current frame.
 */
#include "battle/battle_rules.h"

#include <algorithm>

#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "core/texts.h"

int32_t NormalDamage(const Combatant& attacker, const Combatant& target) {
  return BoostedDamage(attacker, target, 1.0, -1, -1);
}

int32_t BoostedDamage(const Combatant& attacker, const Combatant& target, double boost, int32_t fixed_kind,
                      int32_t fixed) {
  const double wa = attacker.status[STATUS_WEAKENED] > 0 ? 0.9 : 1.0;
  const double wt = target.status[STATUS_WEAKENED] > 0 ? 0.9 : 1.0;
  const int32_t a = static_cast<int32_t>(attacker.attack * wa);
  // Example: attack 40 and a GameRandom of 16383, about half of 32767, give 1.075 * 40 = 43.
  // Against defence 30 that leaves 13, a guard cuts it to 4, and a second draw under half adds 1.
  const int32_t base = static_cast<int32_t>((GameRandom() / 32767.0 * 0.15 + 1.0) * a);
  int32_t d = base - static_cast<int32_t>(target.defence * wt);
  if (d < 0) d = 0;
  if (boost != 1.0) d = static_cast<int32_t>(d * boost);
  // The fixed amount replaces the boosted one, but it is still cut to a third against a guard and
  // can still gain the extra point.
  if (fixed_kind >= 0 && target.kind == fixed_kind) d = fixed;
  if (target.status[STATUS_GUARD] == 1) d /= 3;
  if (GameRandom() / 32767.0 < 0.5) d += 1;
  return d;
}

int32_t GaugeGain(int32_t speed, bool weakened, int32_t draw) {
  const int32_t rate = static_cast<int32_t>(speed * (weakened ? 0.9 : 1.0));
  // Example: speed 50 with a draw of 10 gives 1.10 * 50 = 55.
  return static_cast<int32_t>((draw * 0.01 + 1.0) * rate);
}

PoisonLoss LosePoison(int32_t max_hp, int32_t hp, int32_t draw) {
  const int32_t loss = std::min(max_hp / 10, 20) + draw;
  int32_t left = hp - loss;
  if (left < 1) left = 1;
  // shown is hp minus what is left, so a member already at 1 hp loses and shows 0.
  return {left, hp - left};
}

FullWidthNumber SplitFullWidthNumber(int32_t n) {
  if (n < 0) n = 0;
  return {n >= 100 ? fullwidth_digits[(n / 100) % 10] : "", n >= 10 ? fullwidth_digits[(n / 10) % 10] : "",
          fullwidth_digits[n % 10]};
}

PackedColor HitColour() { return PackColor(255, 128, 0); }
PackedColor HealColour() { return PackColor(0, 128, 255); }

void FlashMemberBand(int32_t slot, PackedColor colour, SoundHandle sound, ShowBy show) {
  if (slot < PARTY_SIZE) {
    SetBlending(BLEND_ALPHA, 128);
    DrawRectangle(480, PANEL_BAND_HEIGHT * slot, SCREEN_W, PANEL_BAND_HEIGHT * slot + PANEL_BAND_HEIGHT, colour, 1);
    SetBlending(BLEND_NONE, 0);
  }
  if (show == ShowBy::kCopy) {
    CopyBackToFront();
  } else {
    PresentFrame();
  }
  PlaySoundHandle(sound, PLAY_BACKGROUND);
  WaitMilliseconds(80);
}

void PlaySpellVeil(const char* text) {
  double a = 0.0;
  while (PumpWindowMessages() == 0 && a < 60.0) {
    DrawBattleView(static_cast<int32_t>(battle.view), 0, 0, 0);
    SetBlending(BLEND_ALPHA, static_cast<int>(a));
    // The alpha rises by 1200 per second only up to 60, so the veil stays faint and lasts about
    // 0.05 s.
    a += avg_frame_seconds * 1200.0;
    DrawRectangle(0, 0, VIEW_PIXELS, 340, PackColor(127, 127, 127), 1);
    SetBlending(BLEND_NONE, 255);
    DrawMessageFrame();
    ShowBattleLine(text, 0);
    PresentFrame();
  }
}
