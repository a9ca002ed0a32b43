/*
 * Runs one enemy's turn on the shared battle state. RunEnemyTurn swings battle.view toward the
 * actor, clears its guard and draws a standing member into battle.target_slot. It then either
 * hands off to PerformEnemySpecial or runs NormalAttack, where helpers may redirect or trip the
 * blow. The target slot is read again afterwards because Redirect can change it. A target at 0 hp
 * gets a fall line; any other target may be mended by a heal helper.
 */
#include "battle/enemy_turn.h"

#include <algorithm>
#include <cstdlib>

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/enemy_specials.h"
#include "battle/party_attack.h"
#include "core/assets.h"
#include "core/frame_pacing.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

// The ring is PANORAMA_WIDTH wide, so the place is compared with three copies of itself and the
// nearest wins; ties go to p, then to p + width. For example, with a ring 800 wide, place 7 (p
// 700) seen from view 50 gives a 650, b 1450 and c 50, so the goal is -100 at distance 50.
SwingAim AimAtPlace(int32_t place, double view) {
  const int32_t p = 100 * place;
  const int32_t v = static_cast<int32_t>(view);
  const int32_t a = std::abs(p - v);
  const int32_t b = std::abs(p + PANORAMA_WIDTH - v);
  const int32_t c = std::abs(p - PANORAMA_WIDTH - v);
  const int32_t dist = std::min({a, b, c});
  if (dist == a) return {p, dist};
  if (dist == b) return {p + PANORAMA_WIDTH, dist};
  return {p - PANORAMA_WIDTH, dist};
}

namespace {

int32_t View() { return static_cast<int32_t>(battle.view); }

// The view turns at eight times the distance left per second (at most 320
// px a second, at least 2 px a frame) until the actor is within 20 px.
void SwingViewTo(int32_t actor) {
  // The aim is recomputed after each step below, because wrapping the view can change which copy
  // of the place is nearest.
  SwingAim aim = AimAtPlace(combatants[actor].battle_position, battle.view);
  PaceFrame();
  // Zeroing the frame time makes the first step the 2 px minimum.
  frame_seconds = 0.0;
  while (PumpWindowMessages() == 0 && aim.dist > 20) {
    DrawBattleView(View(), 0, 0, 0);
    DrawMessageFrame();
    // Capping the distance at 40 caps the speed at 8 × 40 = 320 px a second. For example, at 0.016
    // s a frame and 100 px left, the step is max(2, 8 × 0.016 × 40) = 5.12.
    const double step = std::max(2.0, 8.0 * frame_seconds * std::min(aim.dist, 40));
    battle.view = WrapView(aim.goal > battle.view ? battle.view + step : battle.view - step);
    PresentFrame();
    PaceFrame();
    aim = AimAtPlace(combatants[actor].battle_position, battle.view);
  }
}

// A member to strike: drawn until one is present and not down.
int32_t DrawTargetMember() {
  // Without this guard the retry loop below could not end when no one can be drawn.
  if (!AnyMemberStanding()) return NO_TARGET;
  int32_t m;
  // RandomUpTo(n) spans 0..n, so slots 0 to 3 are drawn.
  do m = RandomUpTo(3);
  while (combatants[m].active == 0 || combatants[m].hp == 0);
  return m;
}

bool UsesSpecial(const Combatant& actor) {
  // An actor with negative charge never uses a special.
  if (actor.charge < 0) return false;
  // The random test passes 3 times in 11. A chanting boss always gets its special, so the spell
  // follows the chant. Set battles also force one on rounds 1, 8, 15 and so on.
  return RandomUpTo(10) < 3 || boss_chanting == 1 || (battle.random_encounter == 0 && battle.round % 7 == 1) ||
         (rescue_script == 1 &&
          (combatants[MEMBER_HERO].status[STATUS_PARALYSIS] == 0 || combatants[MEMBER_MAGE].status[STATUS_PARALYSIS] == 0));
}

// The picture every step of the attack redraws: the view, the panel, the
// message frame and the attack line.
void DrawAttackPicture() {
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
}

// A helper covers the attacker's eyes; the blow turns on a standing enemy.
bool Redirect(int32_t actor) {
  // Passes 2 times in 11, and only when the helper can be used.
  if (!(RandomUpTo(10) < 2 && UseHelper(HELPER_REDIRECT) >= 0)) return false;
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sが素早く%sの目をふさいだ！"), helper_names[HELPER_REDIRECT - 1],
             CombatantName(actor));
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(battle.message_text, 0);
  ShowBattleLine(line, 1);
  PresentFrame();
  WaitMilliseconds(500);
  // The attack line becomes the misdirection line, so NormalAttack's later DrawAttackPicture shows
  // it.
  FormatLine(battle.message_text, sizeof battle.message_text, "%s", Sjis("矛先が狂った！"));
  DrawAttackPicture();
  PresentFrame();
  int32_t e;
  // Slots FIRST_ENEMY_SLOT to FIRST_ENEMY_SLOT + 5 are drawn until one is standing.
  do e = FIRST_ENEMY_SLOT + RandomUpTo(5);
  while (!IsStanding(combatants[e]));
  battle.target_slot = e;
  WaitMilliseconds(100);
  return true;
}

void NormalAttack(int32_t actor, char* result, size_t result_size) {
  Combatant& a = combatants[actor];
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sの攻撃"), CombatantName(actor));
  // Blinks the actor: effect 2, then 0, twice, 50 ms each.
  for (const int32_t effect : {2, 0, 2, 0}) {
    DrawBattleView(View(), 0, effect, actor);
    DrawMessageFrame();
    ShowBattleLine(battle.message_text, 0);
    CopyBackToFront();
    WaitMilliseconds(50);
  }
  Redirect(actor);
  // The target is read only after Redirect, which may have moved it onto an enemy.
  const int32_t t = battle.target_slot;
  Combatant& target = combatants[t];
  // A blind attacker misses 2 times in 4.
  if (a.status[STATUS_BLIND] > 0 && RandomUpTo(3) < 2) {
    DrawAttackPicture();
    FormatLine(result, result_size, Sjis("しかし目が眩んで空振りしてしまい%sには当たらなかった！"), CombatantName(t));
  } else if (RandomUpTo(10) < 2 && UseHelper(HELPER_TRIP) >= 0) {
    DrawAttackPicture();
    FormatLine(result, result_size, Sjis("%sは%sの掘った穴に足をとられた！"), CombatantName(actor),
               helper_names[HELPER_TRIP - 1]);
  } else {
    const int32_t d = NormalDamage(a, target);
    target.hp -= d;
    // An overshoot leaves an enemy at 1 hp and a member at 0. An exact hit still leaves 0.
    if (target.hp < 0) target.hp = t >= FIRST_ENEMY_SLOT ? 1 : 0;
    DrawAttackPicture();
    FlashMemberBand(t, HitColour(), sounds[6], ShowBy::kCopy);
    DrawBattleView(View(), 0, 0, 0);
    target.AddCharge(1);
    DrawStatusPanel();
    DrawMessageFrame();
    ShowBattleLine(battle.message_text, 0);
    const FullWidthNumber n = SplitFullWidthNumber(d);
    FormatLine(result, result_size, Sjis("%sに%s%s%sポイントのダメージ！"), CombatantName(t), n.hundreds, n.tens,
               n.units);
  }
  // Blindness wears down by one per attack, whichever branch ran.
  if (a.status[STATUS_BLIND] > 0) a.status[STATUS_BLIND] -= 1;
  ShowBattleLine(result, 1);
}

void ShowFall(int32_t t) {
  char line[MESSAGE_TEXT_BYTES];
  if (t < FIRST_ENEMY_SLOT) {
    FormatLine(line, sizeof line, Sjis("%sは倒れてしまった・・・"), CombatantName(t));
  } else {
    FormatLine(line, sizeof line, Sjis("不運な%sは力尽きた・・・"), CombatantName(t));
  }
  // The fall line goes straight to the front screen, then drawing returns to the back.
  SetDrawTarget(SCREEN_FRONT);
  // When the hero falls while reflecting, reflection is cleared on the whole party.
  if (t == MEMBER_HERO && combatants[MEMBER_HERO].status[STATUS_REFLECT] > 0) {
    for (int32_t m = 0; m < PARTY_SIZE; m++) combatants[m].status[STATUS_REFLECT] = 0;
  }
  ShowBattleLine(line, 2);
  SetDrawTarget(SCREEN_BACK);
  WaitMilliseconds(1000);
}

void TryHealHelper(int32_t t) {
  if (t >= FIRST_ENEMY_SLOT) return;
  Combatant& m = combatants[t];
  // Only for a member below half its max hp, 4 times in 11, and when the helper can be used.
  if (!(m.hp < m.max_hp / 2 && RandomUpTo(10) < 4 && UseHelper(HELPER_HEAL) >= 0)) return;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sはレークＭの魔法を使った！"),
             helper_names[HELPER_HEAL - 1]);
  PlaySpellVeil(battle.message_text);
  const int32_t before = m.hp;
  // Heals 28..34, capped at max_hp.
  m.hp = std::min(m.hp + RandomUpTo(6) + 28, m.max_hp);
  // The gain is taken after the cap, so the line shows what was truly restored. For example, hp 29
  // of 60 with a draw of 6 gives 60 and a gain of 31.
  const int32_t gain = m.hp - before;
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(battle.message_text, 0);
  FlashMemberBand(t, HealColour(), sounds[11], ShowBy::kCopy);
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  const FullWidthNumber n = SplitFullWidthNumber(gain);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sの体力が%s%s%sポイント回復した！"), member_names[t], n.hundreds, n.tens, n.units);
  ShowBattleLine(line, 1);
  CopyBackToFront();
  WaitMilliseconds(1000);
}

}  // namespace

EnemyTurnEnd RunEnemyTurn(int32_t actor) {
  SwingViewTo(actor);
  Combatant& a = combatants[actor];
  // A guard lasts only until the guarding enemy's next turn.
  a.status[STATUS_GUARD] = 0;
  battle.target_slot = DrawTargetMember();
  if (battle.target_slot == NO_TARGET) return EnemyTurnEnd::kDone;

  if (UsesSpecial(a)) {
    const Combatant& boss = combatants[FIRST_ENEMY_SLOT];
    // Her fall runs once, on the turn that fells her, not after every later special.
    const bool boss_was_standing = boss.kind == FINAL_BOSS_KIND && IsStanding(boss);
    PerformEnemySpecial(&battle.view, actor, battle.target_slot);
    if (boss_was_standing && boss.hp == 0) {
      // The fall is credited to the hero.
      battle.acting_slot = 0;
      battle.target_slot = FIRST_ENEMY_SLOT;
      DefeatEnemy(MEMBER_HERO, FIRST_ENEMY_SLOT);
      return EnemyTurnEnd::kBossFell;
    }
  } else {
    char result[MESSAGE_TEXT_BYTES];
    NormalAttack(actor, result, sizeof result);
  }
  CopyBackToFront();
  WaitMilliseconds(1000);

  // Re-read because Redirect may have changed the target.
  const int32_t t = battle.target_slot;
  if (combatants[t].hp == 0) {
    ShowFall(t);
  } else {
    TryHealHelper(t);
  }
  return EnemyTurnEnd::kDone;
}
