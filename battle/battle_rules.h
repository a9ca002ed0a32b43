// The rules every part of a battle shares: normal damage, the gauge, poison,
// the printing of amounts, and the band flash and spell veil.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "kit/kit.h"

// A blow of attacker on target: the attack with a spread of up to 15 %, less
// the defence, a third against a guard, and one point more one time in two.
// Draws GameRandom twice. Never below 0.
int32_t NormalDamage(const Combatant& attacker, const Combatant& target);
// The same blow with, right after the floor at 0, d := trunc(d * boost), and
// d := fixed against a target of kind fixed_kind (none when negative).
int32_t BoostedDamage(const Combatant& attacker, const Combatant& target, double boost, int32_t fixed_kind,
                      int32_t fixed);

// How far a combatant's gauge grows at one visit: its speed (0.9 of it while
// weakened) times 1.00..1.20 in steps of draw (0..20) %.
int32_t GaugeGain(int32_t speed, bool weakened, int32_t draw);

// Poison at a turn's start: a tenth of max hp (at most 20) plus draw (0..2),
// never below 1 hp. shown is the hp actually lost.
struct PoisonLoss {
  int32_t hp;
  int32_t shown;
};
PoisonLoss LosePoison(int32_t max_hp, int32_t hp, int32_t draw);

// An amount in full-width digits for "%s%s%s": hundreds and tens are empty
// below 100 and 10; 1000 and more keep their last three digits; a negative
// amount prints as 0.
struct FullWidthNumber {
  const char* hundreds;
  const char* tens;
  const char* units;
};
FullWidthNumber SplitFullWidthNumber(int32_t n);

// The hit flash (orange, sounds[6]) and the heal flash (blue, sounds[11]) on
// a member's band of the panel; an enemy has no band but the sound and the
// pause remain. The picture is shown with CopyBackToFront or PresentFrame.
enum class ShowBy { kCopy, kPresent };
void FlashMemberBand(int32_t slot, PackedColor colour, SoundHandle sound, ShowBy show);
PackedColor HitColour();
PackedColor HealColour();

// The grey veil of a spell rising over the view under the line.
void PlaySpellVeil(const char* text);
