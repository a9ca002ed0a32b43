/*
 * Plays a party member's normal attack, and the steps other commands reuse: choosing the target in
 * the sight, the swing picture, showing a blow's damage and flying a defeated enemy off the view.
 * PerformAttack aims the view, picks the target, swings, rolls NormalDamage and hands the number
 * to StrikeAndShowIt. StrikeAndShowIt takes the hp and calls DefeatEnemy, which starts the fly-off
 * only for an enemy left under 1 hp. battle.message_text carries the action's first line through
 * these calls.
 */
#include "battle/party_attack.h"

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "core/assets.h"
#include "core/frame_pacing.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

int32_t ChooseSightTarget(int32_t v) {
  int32_t target = NO_TARGET;
  // Every enemy slot is checked and the last match is kept, so the highest standing slot in the
  // sight wins.
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    const Combatant& e = combatants[s];
    if (IsStanding(e) && InSight(e.battle_position, v)) target = s;
  }
  return target;
}

void PlaySwing(int32_t target, const char* line, bool paced) {
  const int32_t v = static_cast<int32_t>(battle.view);
  // s runs from -20 to 20 at 800 px a second, about 50 ms. The blade slides down-left from about
  // 240,180 to 200,220, and once s passes 0 the target flinches and the hit sound plays once.
  double s = -20.0;
  bool hit_played = false;
  for (;;) {
    s += 800.0 * avg_frame_seconds;
    const bool striking = target != NO_TARGET && s > 0.0;
    DrawBattleView(v, 0, battle.able_others, striking ? target : 0);
    if (striking && !hit_played) {
      PlaySoundHandle(sounds[1], PLAY_BACKGROUND);
      hit_played = true;
    }
    DrawImageAt(static_cast<int>(220 - s), static_cast<int>(200 + s), icons[12], 1);
    DrawMessageFrame();
    ShowBattleLine(line, 0);
    PresentFrame();
    if (paced) PaceFrame();
    if (PumpWindowMessages() != 0 || s >= 20.0) break;
  }
}

void PlayDefeatFlyOff(int32_t enemy, double rate) {
  const Combatant& e = combatants[enemy];
  const int32_t v = static_cast<int32_t>(battle.view);
  PlaySoundHandle(sounds[17], PLAY_BACKGROUND);
  // The enemy flies to the side of the view it stands on: right when its position, times 100, lies
  // past the view angle.
  const int32_t dir = 100.0 * e.battle_position > battle.view ? 1 : -1;
  const int32_t x0 = SpriteLeft(e.battle_position, v);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sを倒した！"), enemy_names[e.kind]);
  double t = 0.0;
  while (PumpWindowMessages() == 0 && t < 1.0) {
    t += rate * avg_frame_seconds;
    const int32_t x = static_cast<int32_t>(x0 + dir * 50 * t);
    DrawBattleView(v, 0, 0, 0);
    if (t < 0.8) {
      // y = 400t² − 400t + 208 rises 100 px by t = 0.5 and is back at t = 1. The picture shrinks
      // by 1 − t and turns dir × about 3π t. It is not drawn after t = 0.8.
      DrawImageRotated(x + 48, static_cast<int32_t>(400 * t * t + 208 - 400 * t), 1.0 - t,
                       dir * 3.14 * 3.0 * t, EnemyImage(e.kind, 0), 0, 0);
    }
    DrawMessageFrame();
    ShowBattleLine(line, 0);
    PresentFrame();
  }
  WaitMilliseconds(800);
}

void DefeatEnemy(int32_t member, int32_t enemy) {
  // Only an enemy below 1 hp earns the striker's charge and the fly-off.
  if (combatants[enemy].hp >= 1) return;
  combatants[member].AddCharge(1);
  PlayDefeatFlyOff(enemy, 3.0);
}

void StrikeAndShowIt(int32_t v, int32_t member, int32_t target, int32_t d) {
  DrawBattleView(v, 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  if (target != NO_TARGET) {
    combatants[target].hp -= d;
    const FullWidthNumber n = SplitFullWidthNumber(d);
    char line[MESSAGE_TEXT_BYTES];
    FormatLine(line, sizeof line, Sjis("%sに%s%s%sポイントのダメージ！"), enemy_names[combatants[target].kind],
               n.hundreds, n.tens, n.units);
    ShowBattleLine(line, 1);
  } else {
    ShowBattleLine(Sjis("しかし敵には当たらなかった！"), 1);
  }
  PresentFrame();
  WaitMilliseconds(1000);
  // The defeat waits for the damage line's second on screen.
  if (target != NO_TARGET) DefeatEnemy(member, target);
}

void PerformAttack(int32_t member) {
  AimView(&battle.view, member);
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sの攻撃"), member_names[member]);
  const int32_t v = static_cast<int32_t>(battle.view);
  const int32_t target = ChooseSightTarget(v);
  battle.target_slot = target;
  PlaySoundHandle(sounds[0], PLAY_BACKGROUND);
  combatants[member].AddCharge(0);
  PlaySwing(target, battle.message_text, true);
  const int32_t d = target != NO_TARGET ? NormalDamage(combatants[member], combatants[target]) : 0;

  StrikeAndShowIt(v, member, target, d);
}
