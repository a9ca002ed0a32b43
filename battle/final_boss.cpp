/*
 * Runs the final boss's specials. PerformFinalBossSpecial sets a lasting phase-two flag once the
 * boss in FIRST_ENEMY_SLOT drops below BOSS_PHASE_TWO_HP. From then on its specials alternate
 * between Chant, which sets boss_chanting, and BigSpell, which clears it and strikes every
 * standing member. Before phase two, a draw of 0..5 picks one of four moves through
 * BossMoveOfDraw. Each move draws its caption, applies its effect, then leaves a closing picture
 * through DrawSpecialResult or the battle lines.
 */
#include "battle/final_boss.h"

#include "battle/battle_setup.h"
#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/enemy_specials.h"
#include "core/assets.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

BossMove BossMoveOfDraw(int32_t draw) {
  // Draws 1, 2 and 4 all give the consecutive attack, so it comes up 3 times in 6.
  switch (draw) {
    case 0:
      return BOSS_MOVE_DOUBLE_ATTACK;
    case 3:
      return BOSS_MOVE_SUMMON;
    case 5:
      return BOSS_MOVE_CURSE_STAFF;
    default:
      return BOSS_MOVE_CONSECUTIVE;
  }
}

namespace {

int32_t View(const double* view) { return static_cast<int32_t>(*view); }

const char* BossName(int32_t actor) { return enemy_names[combatants[actor].kind]; }

void Chant(const double* view) {
  PlaySoundHandle(sounds[7], PLAY_BACKGROUND);
  DrawBattleView(View(view), 0, 0, 0);
  DrawMessageFrame();
  ShowBattleLine(Sjis("真なる魔女帝は最強の呪文サシーピアの詠唱を始めた！"), 0);
  // Makes the boss's next special BigSpell. The enemy turn also forces a special while this is
  // set.
  boss_chanting = 1;
}

void PlayReflectionBurst(const double* view, const char* caption) {
  double t = 0.0;
  while (PumpWindowMessages() == 0 && t < 10.0) {
    DrawBattleView(View(view), 0, 0, 0);
    const int32_t k = static_cast<int32_t>(t);
    // t runs 0..9 in steps of 200 × avg_frame_seconds, so the burst lasts 1/20 s. Cell k sits at
    // column k % 5, row k / 5; for example k = 7 is at x 256, y 128.
    DrawImagePart(178, 158, (k % 5) * 128, (k / 5) * 128, 128, 128, icons[16], 1, 0);
    DrawMessageFrame();
    ShowBattleLine(caption, 0);
    PresentFrame();
    t += 200.0 * avg_frame_seconds;
  }
}

void BigSpell(const double* view, int32_t actor) {
  boss_chanting = 0;
  char caption[MESSAGE_TEXT_BYTES], pending[MESSAGE_TEXT_BYTES];
  FormatLine(caption, sizeof caption, Sjis("%sはサシーピアの魔法を使った！"), BossName(actor));
  // The red glow shows only when the boss is not silenced.
  ShowSpecialCaption(view, caption, 12, combatants[actor].status[STATUS_SILENCE] < 1, false);
  DrawBattleView(View(view), 0, 0, 0);
  DrawMessageFrame();
  ShowBattleLine(caption, 0);
  DrawStatusPanel();
  PresentFrame();
  // The first row-1 line is a blank full-width space. Each member's damage line is shown only as
  // the next member is struck, and the last one after the loop.
  FormatLine(pending, sizeof pending, "%s", Sjis("　"));
  Combatant& boss = combatants[FIRST_ENEMY_SLOT];
  for (int32_t m = 0; m < PARTY_SIZE; m++) {
    if (!IsStanding(combatants[m])) continue;
    ShowBattleLine(pending, 1);
    PresentFrame();
    WaitMilliseconds(700);
    // Each member takes 870..930.
    int32_t d = RandomUpTo(60) + 870;
    const bool reflected = combatants[m].status[STATUS_REFLECT] == 1;
    // A member reflecting with status 1 sends the blow to the boss. The receiver's own guard then
    // cuts it to a third.
    Combatant& r = reflected ? boss : combatants[m];
    if (r.status[STATUS_GUARD] == 1) d /= 3;
    r.hp -= d;
    if (r.hp < 0) r.hp = 0;
    // The spell stops as soon as a reflection fells the boss, with no further lines; RunEnemyTurn
    // then sees her at 0 hp.
    if (reflected && boss.hp == 0) return;
    DrawBattleView(View(view), 0, 0, 0);
    DrawMessageFrame();
    DrawStatusPanel();
    ShowBattleLine(caption, 0);
    SetBlending(BLEND_ALPHA, 128);
    DrawRectangle(480, PANEL_BAND_HEIGHT * m, SCREEN_W, PANEL_BAND_HEIGHT * m + PANEL_BAND_HEIGHT, HitColour(), 1);
    SetBlending(BLEND_NONE, 0);
    PresentFrame();
    if (reflected) {
      PlaySoundHandle(sounds[9], PLAY_BACKGROUND);
      WaitMilliseconds(80);
      PlaySoundHandle(sounds[1], PLAY_BACKGROUND);
      PlayReflectionBurst(view, caption);
      WaitMilliseconds(80);
    } else {
      PlaySoundHandle(sounds[6], PLAY_BACKGROUND);
      WaitMilliseconds(80);
    }
    DrawBattleView(View(view), 0, 0, 0);
    // The member gains a charge even when the blow was reflected.
    combatants[m].AddCharge(1);
    DrawStatusPanel();
    DrawMessageFrame();
    ShowBattleLine(caption, 0);
    if (reflected) {
      const FullWidthNumber n = SplitFullWidthNumber(d);
      FormatLine(pending, sizeof pending, Sjis("魔法が跳ね返された！　真なる魔女帝に%s%s%sポイントのダメージ！"),
                 n.hundreds, n.tens, n.units);
    } else {
      FormatDamageLine(pending, m, d);
    }
  }
  ShowBattleLine(pending, 1);
}

void DoubleAttack(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  FormatLine(caption, sizeof caption, Sjis("%sの２回攻撃！"), BossName(actor));
  ShowSpecialCaption(view, caption, 10, false, false);
  const int32_t d0 = SpreadDamage(actor, target);
  // One roll for both hits: 1.8 × the spread damage, truncated, plus 0..2, before the guard. For
  // example, a spread of 50 gives 90..92.
  const int32_t d = StrikeMember(target, static_cast<int32_t>(d0 * 1.8) + RandomUpTo(2));
  // Two flashes for two hits.
  FlashHitOn(view, caption, target);
  FlashHitOn(view, caption, target);
  FormatDamageLine(result, target, d);
  DrawSpecialResult(view, caption, result, target);
}

void ConsecutiveAttack(const double* view, int32_t actor, int32_t target) {
  // Set before the strike. The caption call below passes -1 as its sound.
  combatants[actor].atb = ATB_THRESHOLD + 1;
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  FormatLine(caption, sizeof caption, Sjis("%sは連続攻撃をしかけた！"), BossName(actor));
  ShowSpecialCaption(view, caption, -1, false, false);
  const int32_t d0 = SpreadDamage(actor, target);
  const int32_t d = StrikeMember(target, d0 + RandomUpTo(2));
  FlashHitOn(view, caption, target);
  FormatDamageLine(result, target, d);
  DrawSpecialResult(view, caption, result, target);
}

void Summon(const double* view, int32_t actor) {
  char caption[MESSAGE_TEXT_BYTES];
  FormatLine(caption, sizeof caption, Sjis("%sは兵士を呼んだ！"), BossName(actor));
  Combatant& s = combatants[SOLDIER_SLOT];
  // A soldier is called only in place of one that is not standing.
  if (IsStanding(s)) {
    DrawBattleView(View(view), 0, 0, 0);
    DrawMessageFrame();
    ShowBattleLine(caption, 0);
    ShowBattleLine(Sjis("しかし誰も来なかった。"), 1);
    return;
  }
  // RandomUpTo(3) spans 0..3, so four entries of SUMMON_KINDS can be picked.
  const int32_t kind = SUMMON_KINDS[RandomUpTo(3)];
  s.active = 1;
  s.battle_position = 1;
  CopyEnemyTemplate(s, kind);
  s.atb = -1;
  // Statuses are cleared after the template copy, so nothing is left from an earlier occupant of
  // the slot.
  for (int32_t& st : s.status) st = 0;
  WaitMilliseconds(500);
  DrawBattleView(View(view), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(caption, 0);
  PresentFrame();
  DrawBattleView(View(view), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(caption, 0);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sが現れた！"), enemy_names[kind]);
  ShowBattleLine(line, 1);
}

void CurseStaff(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  FormatLine(caption, sizeof caption, Sjis("%sは呪いの杖をふりかざした！"), BossName(actor));
  ShowSpecialCaption(view, caption, 10, true, false);
  Combatant& t = combatants[target];
  t.status[STATUS_POISON] = 1;
  // Paralysis lasts 2..3, weakness 4..6 and blindness 4..6; the curse deals no damage.
  t.status[STATUS_PARALYSIS] = RandomUpTo(1) + 2;
  t.status[STATUS_WEAKENED] = RandomUpTo(2) + 4;
  t.status[STATUS_BLIND] = RandomUpTo(2) + 4;
  FlashHitOn(view, caption, target);
  FormatLine(result, sizeof result, Sjis("%sは真なる魔女帝の呪いにかかってしまった！"), member_names[target]);
  // A member of -1 means no charge is added.
  DrawSpecialResult(view, caption, result, -1);
}

}  // namespace

void PerformFinalBossSpecial(double* view, int32_t actor, int32_t target) {
  // Checked first, so the blow that crosses the mark switches phases on this same call.
  if (combatants[FIRST_ENEMY_SLOT].hp < BOSS_PHASE_TWO_HP) boss_phase_two = 1;
  // Chanting is tested before phase two, so a chant is answered by the spell rather than by
  // another chant.
  if (boss_chanting == 1) {
    BigSpell(view, actor);
    return;
  }
  if (boss_phase_two == 1) {
    Chant(view);
    return;
  }
  PerformBossMove(BossMoveOfDraw(RandomUpTo(5)), view, actor, target);
}

void PerformBossMove(BossMove move, double* view, int32_t actor, int32_t target) {
  switch (move) {
    case BOSS_MOVE_DOUBLE_ATTACK:
      DoubleAttack(view, actor, target);
      break;
    case BOSS_MOVE_CONSECUTIVE:
      ConsecutiveAttack(view, actor, target);
      break;
    case BOSS_MOVE_SUMMON:
      Summon(view, actor);
      break;
    case BOSS_MOVE_CURSE_STAFF:
      CurseStaff(view, actor, target);
      break;
  }
}
