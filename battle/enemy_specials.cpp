/*
 * Performs an enemy's special move, chosen by the enemy's kind from a 60-entry table.
 * PerformEnemySpecial looks the move up through SpecialOfKind and calls one routine for it. Most
 * routines follow the same order: format a caption, play it with ShowSpecialCaption or Sway, test
 * PowerChance against the actor's charge, apply the effect with FlashHitOn, and let
 * DrawSpecialResult print the result under the caption. Damage to members goes through
 * StrikeMember, which cuts it to a third against a guard and floors hp at 0. DrawSpecialResult
 * leaves its frame drawn but not presented.
 */
#include "battle/enemy_specials.h"

#include <cstring>
#include <initializer_list>

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/final_boss.h"
#include "core/assets.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

namespace {

// Indexed by enemy kind. Kinds 51..54 share the crows, and kind 59 goes to
// PerformFinalBossSpecial.
constexpr EnemySpecial kKindSpecials[60] = {
    ENEMY_SPECIAL_BEAM,          ENEMY_SPECIAL_WEAKEN,        ENEMY_SPECIAL_POISON,        ENEMY_SPECIAL_NONE,           // 0..3
    ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_THROWN_TOOL,   ENEMY_SPECIAL_NONE,          ENEMY_SPECIAL_NONE,           // 4..7
    ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_THROWN_TOOL,   ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_NONE,           // 8..11
    ENEMY_SPECIAL_GUARD,         ENEMY_SPECIAL_GUARD,         ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_BEAM,           // 12..15
    ENEMY_SPECIAL_SEAL,          ENEMY_SPECIAL_DANCE,         ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_PARALYSE,       // 16..19
    ENEMY_SPECIAL_PARTY_SPELL,   ENEMY_SPECIAL_THROWN_TOOL,   ENEMY_SPECIAL_THROWN_TOOL,   ENEMY_SPECIAL_POISON,         // 20..23
    ENEMY_SPECIAL_PARALYSE,      ENEMY_SPECIAL_WEAKEN,        ENEMY_SPECIAL_DANCE,         ENEMY_SPECIAL_THROWN_TOOL,    // 24..27
    ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_DOUBLE_ATTACK,  // 28..31
    ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_DANCE,         ENEMY_SPECIAL_NONE,          ENEMY_SPECIAL_FIRE,           // 32..35
    ENEMY_SPECIAL_PARTY_SPELL,   ENEMY_SPECIAL_POISON,        ENEMY_SPECIAL_BEAM,          ENEMY_SPECIAL_PARALYSE,       // 36..39
    ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_SEAL,          ENEMY_SPECIAL_THROWN_TOOL,    // 40..43
    ENEMY_SPECIAL_NONE,          ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_CRITICAL,      ENEMY_SPECIAL_THROWN_TOOL,    // 44..47
    ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_HEAL,          ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_CROWS,          // 48..51
    ENEMY_SPECIAL_CROWS,         ENEMY_SPECIAL_CROWS,         ENEMY_SPECIAL_CROWS,         ENEMY_SPECIAL_NONE,           // 52..55
    ENEMY_SPECIAL_DOUBLE_ATTACK, ENEMY_SPECIAL_PARTY_SPELL,   ENEMY_SPECIAL_FIRE,          ENEMY_SPECIAL_FINAL_BOSS,     // 56..59
};

int32_t View(const double* view) { return static_cast<int32_t>(*view); }

// Meant for enemy slots: it reads enemy_names by kind, without the member check that CombatantName
// makes.
const char* Name(int32_t slot) { return enemy_names[combatants[slot].kind]; }

// Every buffer passed here must hold MESSAGE_TEXT_BYTES, since that is the size handed to
// FormatLine.
void Format(char* out, const char* format, const char* name) { FormatLine(out, MESSAGE_TEXT_BYTES, format, name); }

void ShowCaptionLine(const double* view, const char* caption) {
  DrawBattleView(View(view), 0, 0, 0);
  DrawMessageFrame();
  ShowBattleLine(caption, 0);
}

// The dance and the thrown tool: the actor sways twice instead of a caption.
void Sway(const double* view, int32_t actor, const char* caption) {
  // Frames 2 and 0 alternate twice over about 200 ms. The actor is passed as highlight_slot, so
  // only its picture changes.
  for (int32_t f : {2, 0, 2, 0}) {
    DrawBattleView(View(view), 0, f, actor);
    DrawMessageFrame();
    ShowBattleLine(caption, 0);
    PresentFrame();
    WaitMilliseconds(50);
  }
}

constexpr const char* kSealedLine = "しかし魔法は封じられていた";

void StatusSpell(const double* view, int32_t actor, int32_t target, const char* caption_format, int32_t status,
                 const char* result_format) {
  const Combatant& a = combatants[actor];
  // A silenced actor still plays the caption, but without the red glow, and always fails.
  const bool silenced = a.status[STATUS_SILENCE] >= 1;
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, caption_format, Name(actor));
  ShowSpecialCaption(view, caption, 10, !silenced, false);
  // PowerChance compares RandomUpTo(100) with the charge, so a charge of 30 succeeds on draws
  // 0..29.
  if (!silenced && PowerChance(a.charge)) {
    Combatant& t = combatants[target];
    // Only these three statuses get a value. Weakening lasts 6 plus a draw of RandomUpTo(2), and
    // paralysis is 20 while rescue_script is 1.
    if (status == STATUS_WEAKENED) t.status[status] = RandomUpTo(2) + 6;
    if (status == STATUS_POISON) t.status[status] = 1;
    if (status == STATUS_PARALYSIS) t.status[status] = rescue_script == 1 ? 20 : RandomUpTo(2) + 2;
    FlashHitOn(view, caption, target);
    Format(result, result_format, member_names[target]);
  } else if (silenced) {
    Format(result, "%s", Sjis(kSealedLine));
  } else {
    Format(result, Sjis("しかし%sには効かなかった"), member_names[target]);
  }
  DrawSpecialResult(view, caption, result, -1);
}

void Beam(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sは光線を発した！"), Name(actor));
  // The beam has no sound and always glows grey; silence does not stop it.
  ShowSpecialCaption(view, caption, -1, false, true);
  if (PowerChance(combatants[actor].charge)) {
    combatants[target].status[STATUS_BLIND] = RandomUpTo(2) + 5;
    FlashHitOn(view, caption, target);
    Format(result, Sjis("%sは目が眩んだ！"), member_names[target]);
  } else {
    Format(result, Sjis("しかし%sには効かなかった"), member_names[target]);
  }
  DrawSpecialResult(view, caption, result, -1);
}

void Seal(const double* view, int32_t actor, int32_t target) {
  const Combatant& a = combatants[actor];
  const bool silenced = a.status[STATUS_SILENCE] >= 1;
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sはティシナの魔法を使った！"), Name(actor));
  ShowSpecialCaption(view, caption, 10, !silenced, false);
  if (!silenced && PowerChance(a.charge)) {
    // Success silences every active slot, enemies and the actor included.
    for (Combatant& c : combatants) {
      if (c.active != 0) c.status[STATUS_SILENCE] = 1;
    }
    FlashHitOn(view, caption, target);
    Format(result, "%s", Sjis("全ての魔法は封じられた！"));
  } else {
    Format(result, "%s", silenced ? Sjis(kSealedLine) : Sjis("しかし失敗してしまった"));
  }
  DrawSpecialResult(view, caption, result, -1);
}

void Fire(const double* view, int32_t actor, int32_t target) {
  const Combatant& a = combatants[actor];
  const bool silenced = a.status[STATUS_SILENCE] >= 1;
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sはコロナの魔法を使った！"), Name(actor));
  ShowSpecialCaption(view, caption, 10, !silenced, false);
  if (silenced) {
    Format(result, "%s", Sjis(kSealedLine));
    DrawSpecialResult(view, caption, result, -1);
    return;
  }
  // Unless silenced, fire always hits. Its damage is the actor's charge plus a draw with no
  // defence taken off, though a guard still cuts it to a third.
  const int32_t d = StrikeMember(target, a.charge + RandomUpTo(2));
  FlashHitOn(view, caption, target);
  FormatDamageLine(result, target, d);
  DrawSpecialResult(view, caption, result, target);
}

// The party spell and the crows strike every standing member in turn, the
// line of each blow waiting on row 1 until the next.
void StrikeEachMember(const double* view, char* caption, const char* blow_caption, char* pending, int32_t actor,
                      bool crows) {
  // pending holds the previous member's damage line and is shown on row 1 before the next blow.
  // The last member's line is left for the calling routine to print.
  for (int32_t m = 0; m < PARTY_SIZE; m++) {
    if (!IsStanding(combatants[m])) continue;
    ShowBattleLine(pending, 1);
    PresentFrame();
    WaitMilliseconds(700);
    if (blow_caption != nullptr) Format(caption, "%s", blow_caption);
    // The crows strike by the member's own level, the party spell by the actor's charge.
    const int32_t base = crows ? combatants[m].level + RandomUpTo(2) : combatants[actor].charge + RandomUpTo(2);
    const int32_t d = StrikeMember(m, base);
    FlashHitOn(view, caption, m);
    DrawBattleView(View(view), 0, 0, 0);
    // Each member struck gains 1 charge.
    combatants[m].AddCharge(1);
    DrawStatusPanel();
    DrawMessageFrame();
    ShowBattleLine(caption, 0);
    if (crows && PowerChance(combatants[actor].charge)) {
      Combatant& c = combatants[m];
      // Kinds 51, 52 and 53 give poison, weakening and blindness. Kind 54 replaces its pick with a
      // fresh draw for each member, and any pick outside 0..2 paralyses.
      int32_t pick = combatants[actor].kind - 51;
      if (pick == 3) pick = RandomUpTo(3);
      char line[MESSAGE_TEXT_BYTES];
      switch (pick) {
        case 0:
          c.status[STATUS_POISON] = 1;
          Format(line, Sjis("%sは毒に冒された！"), member_names[m]);
          break;
        case 1:
          c.status[STATUS_WEAKENED] = RandomUpTo(2) + 6;
          Format(line, Sjis("%sのステータスが低下した！"), member_names[m]);
          break;
        case 2:
          c.status[STATUS_BLIND] = RandomUpTo(2) + 6;
          Format(line, Sjis("%sは目をやられた！"), member_names[m]);
          break;
        default:
          c.status[STATUS_PARALYSIS] = RandomUpTo(2) + 2;
          Format(line, Sjis("%sはしびれてしまった！"), member_names[m]);
          break;
      }
      ShowBattleLine(line, 2);
    }
    FormatDamageLine(pending, m, d);
  }
}

void PartySpell(const double* view, int32_t actor) {
  const bool silenced = combatants[actor].status[STATUS_SILENCE] >= 1;
  char caption[MESSAGE_TEXT_BYTES], pending[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sはグラムの魔法を使った！"), Name(actor));
  ShowSpecialCaption(view, caption, 10, !silenced, false);
  if (silenced) {
    Format(pending, "%s", Sjis(kSealedLine));
    DrawSpecialResult(view, caption, pending, -1);
    return;
  }
  ShowCaptionLine(view, caption);
  DrawStatusPanel();
  PresentFrame();
  // pending starts as a full-width space, so the first blow shows a blank row 1.
  Format(pending, "%s", Sjis("　"));
  StrikeEachMember(view, caption, nullptr, pending, actor, false);
  // The last member's damage line goes on the row after the caption. With no member standing, the
  // blank is printed instead.
  ShowBattleLine(pending, RowAfter(caption));
}

void Crows(const double* view, int32_t actor) {
  char caption[MESSAGE_TEXT_BYTES], pending[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sは口笛を吹いた"), Name(actor));
  ShowCaptionLine(view, caption);
  DrawStatusPanel();
  PresentFrame();
  WaitMilliseconds(500);
  ShowBattleLine(caption, 0);
  Format(pending, "%s", Sjis("カラスの群れが襲いかかる！"));
  // Every blow's caption becomes the crows line, and pending starts with that same line so it
  // shows on row 1 before the first blow.
  StrikeEachMember(view, caption, Sjis("カラスの群れが襲いかかる！"), pending, actor, true);
  ShowBattleLine(pending, 1);
}

void Heal(const double* view, int32_t actor) {
  const bool silenced = combatants[actor].status[STATUS_SILENCE] >= 1;
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sはレークＭの魔法を使った！"), Name(actor));
  ShowSpecialCaption(view, caption, 10, !silenced, false);
  if (silenced) {
    Format(result, "%s", Sjis(kSealedLine));
  } else {
    // Redraws the enemy slot until the drawn one is standing; the draw may land on the actor
    // itself.
    int32_t s = FIRST_ENEMY_SLOT + RandomUpTo(5);
    while (!IsStanding(combatants[s])) s = FIRST_ENEMY_SLOT + RandomUpTo(5);
    // The heal is 28 plus a draw of RandomUpTo(6), added straight to hp.
    const int32_t heal = RandomUpTo(6) + 28;
    combatants[s].hp += heal;
    const FullWidthNumber n = SplitFullWidthNumber(heal);
    FormatLine(result, sizeof result, Sjis("%sの体力が%s%s%sポイント回復した！"), Name(s), n.hundreds, n.tens, n.units);
  }
  DrawSpecialResult(view, caption, result, -1);
}

void Dance(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sは変な踊りを踊った！"), Name(actor));
  Sway(view, actor, caption);
  if (PowerChance(combatants[actor].charge)) {
    // Success empties the target's charge, which the special move command needs.
    combatants[target].charge = 0;
    FlashHitOn(view, caption, target);
    Format(result, Sjis("%sはやる気が失せた"), member_names[target]);
  } else {
    Format(result, Sjis("%sは完全に無視している"), member_names[target]);
  }
  DrawSpecialResult(view, caption, result, -1);
}

void ThrownTool(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sは秘密道具を投げた！"), Name(actor));
  Sway(view, actor, caption);
  Combatant& t = combatants[target];
  const char* name = member_names[target];
  // Cases 0..8 each have their own effect, and any higher draw only makes a sound.
  switch (RandomUpTo(15)) {
    case 0:
      t.status[STATUS_BLIND] = RandomUpTo(2) + 5;
      Format(result, Sjis("突然発光し%sは目が眩んだ！"), name);
      break;
    case 1:
      t.status[STATUS_WEAKENED] = RandomUpTo(2) + 6;
      Format(result, Sjis("%sはステータスが低下した！"), name);
      break;
    case 2:
      t.status[STATUS_POISON] = 1;
      Format(result, Sjis("%sは毒に冒された！"), name);
      break;
    case 3:
      t.status[STATUS_PARALYSIS] = RandomUpTo(2) + 2;
      Format(result, Sjis("%sはしびれてしまった！"), name);
      break;
    case 4:
      t.status[STATUS_SILENCE] = 1;
      Format(result, Sjis("%sの魔法は封じられた！"), name);
      break;
    case 5:
      // The coins are the party's, whoever the target is; they drop by 10, floored at 0.
      coins -= 10;
      if (coins < 0) coins = 0;
      Format(result, Sjis("%sの所持金が飛び散った！"), name);
      break;
    case 6:
      // A drop of 2 in exp_to_next is 2 more experience, and no level rise is tested here.
      t.exp_to_next -= 2;
      Format(result, Sjis("なぜか%sの経験値が２増えた"), name);
      break;
    case 7:
      t.mp = 0;
      Format(result, Sjis("%sのＭＰが０になった！"), name);
      break;
    case 8:
      t.status[STATUS_BLIND] = RandomUpTo(2) + 5;
      t.status[STATUS_WEAKENED] = RandomUpTo(2) + 6;
      t.status[STATUS_POISON] = 1;
      t.status[STATUS_SILENCE] = 1;
      Format(result, Sjis("%sはひどい体調不良に襲われた！"), name);
      break;
    default:
      Format(result, "%s", Sjis("音がしただけで何も起こらなかった！"));
      break;
  }
  // The flash on the target plays even when the draw did nothing.
  FlashHitOn(view, caption, target);
  DrawSpecialResult(view, caption, result, -1);
}

void DoubleAttack(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sの２回攻撃！"), Name(actor));
  ShowSpecialCaption(view, caption, 10, false, false);
  // One SpreadDamage blow times 1.8 plus a draw, flashed twice. For example, 20 gives 36 plus the
  // draw before any guard cut.
  const int32_t d0 = SpreadDamage(actor, target);
  const int32_t d = StrikeMember(target, static_cast<int32_t>(d0 * 1.8) + RandomUpTo(2));
  FlashHitOn(view, caption, target);
  FlashHitOn(view, caption, target);
  FormatDamageLine(result, target, d);
  DrawSpecialResult(view, caption, result, target);
}

void Critical(const double* view, int32_t actor, int32_t target) {
  char caption[MESSAGE_TEXT_BYTES], result[MESSAGE_TEXT_BYTES];
  Format(caption, Sjis("%sの急所攻撃！"), Name(actor));
  ShowSpecialCaption(view, caption, 10, false, false);
  // The critical ignores attack and defence: it deals 160 plus a draw of RandomUpTo(30), a third
  // of that against a guard.
  const int32_t d = StrikeMember(target, RandomUpTo(30) + 160);
  PlaySoundHandle(sounds[6], PLAY_BACKGROUND);
  DrawBattleView(View(view), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(caption, 0);
  // Draws the member band inline, the way FlashMemberBand does, but with the sound played before
  // the picture.
  SetBlending(BLEND_ALPHA, 128);
  DrawRectangle(480, PANEL_BAND_HEIGHT * target, SCREEN_W, PANEL_BAND_HEIGHT * target + PANEL_BAND_HEIGHT, HitColour(),
                1);
  SetBlending(BLEND_NONE, 0);
  PresentFrame();
  WaitMilliseconds(80);
  FormatDamageLine(result, target, d);
  DrawSpecialResult(view, caption, result, target);
}

void Guard(const double* view, int32_t actor) {
  // Sets the guard flag on the enemy; BoostedDamage cuts damage to a third when its target has
  // this flag.
  combatants[actor].status[STATUS_GUARD] = 1;
  DrawBattleView(View(view), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  char line[MESSAGE_TEXT_BYTES];
  Format(line, Sjis("%sは身を守っている…"), Name(actor));
  ShowBattleLine(line, 0);
}

}  // namespace

EnemySpecial SpecialOfKind(int32_t kind) {
  // The unsigned cast also sends negative kinds above 60, so any kind outside 0..59 has no move.
  if (static_cast<uint32_t>(kind) >= 60u) return ENEMY_SPECIAL_NONE;
  return kKindSpecials[kind];
}

bool PowerChance(int32_t power) { return RandomUpTo(100) < power; }

// The same formula as the start of BoostedDamage, with one GameRandom draw and no boost, guard cut
// or extra point.
int32_t SpreadDamage(int32_t actor, int32_t member) {
  const Combatant& a = combatants[actor];
  const Combatant& m = combatants[member];
  const double wa = a.status[STATUS_WEAKENED] > 0 ? 0.9 : 1.0;
  const double wd = m.status[STATUS_WEAKENED] > 0 ? 0.9 : 1.0;
  const int32_t base =
      static_cast<int32_t>((GameRandom() / 32767.0 * 0.15 + 1.0) * static_cast<int32_t>(a.attack * wa));
  const int32_t d = base - static_cast<int32_t>(m.defence * wd);
  return d < 0 ? 0 : d;
}

int32_t StrikeMember(int32_t member, int32_t damage) {
  Combatant& m = combatants[member];
  // Integer division, so 10 against a guard becomes 3. The reduced amount is returned even when
  // the member had less hp left.
  if (m.status[STATUS_GUARD] == 1) damage /= 3;
  m.hp -= damage;
  if (m.hp < 0) m.hp = 0;
  return damage;
}

// A sound below 0 plays nothing. The glow rises by 600 per second up to 60, red wins when both
// glows are set, and the loop also ends on window messages.
void ShowSpecialCaption(const double* view, const char* caption, int32_t sound, bool red_glow, bool grey_glow) {
  if (sound >= 0) PlaySoundHandle(sounds[sound], PLAY_BACKGROUND);
  double t = 0.0;
  while (PumpWindowMessages() == 0 && t < 60.0) {
    DrawBattleView(View(view), 0, 0, 0);
    if (red_glow || grey_glow) {
      SetBlending(BLEND_ALPHA, static_cast<int>(t));
      DrawRectangle(0, 0, VIEW_PIXELS, 340, red_glow ? PackColor(255, 127, 127) : PackColor(127, 127, 127), 1);
      SetBlending(BLEND_NONE, 255);
    }
    t += 600.0 * avg_frame_seconds;
    DrawMessageFrame();
    ShowBattleLine(caption, 0);
    PresentFrame();
  }
}

void FlashHitOn(const double* view, const char* caption, int32_t member) {
  DrawBattleView(View(view), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(caption, 0);
  // member may be an enemy slot; FlashMemberBand then skips the band but keeps the sound and the
  // pause.
  FlashMemberBand(member, HitColour(), sounds[6], ShowBy::kPresent);
}

void DrawSpecialResult(const double* view, const char* caption, const char* result, int32_t charged_member) {
  DrawBattleView(View(view), 0, 0, 0);
  // charged_member -1 gives no charge; otherwise the struck member gains 1 charge.
  if (charged_member >= 0) combatants[charged_member].AddCharge(1);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(caption, 0);
  // The result starts on the row after the caption, however far the caption wraps.
  ShowBattleLine(result, RowAfter(caption));
}

void FormatDamageLine(char* out, int32_t member, int32_t damage) {
  const FullWidthNumber n = SplitFullWidthNumber(damage);
  FormatLine(out, MESSAGE_TEXT_BYTES, Sjis("%sに%s%s%sポイントのダメージ！"), member_names[member], n.hundreds, n.tens,
             n.units);
}

void PerformEnemySpecial(double* view, int32_t actor, int32_t target) {
  // ENEMY_SPECIAL_NONE draws nothing and changes nothing.
  switch (SpecialOfKind(combatants[actor].kind)) {
    case ENEMY_SPECIAL_NONE:
      break;
    case ENEMY_SPECIAL_BEAM:
      Beam(view, actor, target);
      break;
    case ENEMY_SPECIAL_WEAKEN:
      StatusSpell(view, actor, target, Sjis("%sはシュームの魔法を使った！"), STATUS_WEAKENED,
                  Sjis("%sはステータスが低下した！"));
      break;
    case ENEMY_SPECIAL_POISON:
      StatusSpell(view, actor, target, Sjis("%sはデスミストの魔法を使った！"), STATUS_POISON,
                  Sjis("%sは毒に冒された！"));
      break;
    case ENEMY_SPECIAL_PARALYSE:
      StatusSpell(view, actor, target, Sjis("%sはパラリッチの魔法を使った！"), STATUS_PARALYSIS,
                  Sjis("%sはしびれてしまった！"));
      break;
    case ENEMY_SPECIAL_FIRE:
      Fire(view, actor, target);
      break;
    case ENEMY_SPECIAL_THROWN_TOOL:
      ThrownTool(view, actor, target);
      break;
    case ENEMY_SPECIAL_DOUBLE_ATTACK:
      DoubleAttack(view, actor, target);
      break;
    case ENEMY_SPECIAL_GUARD:
      Guard(view, actor);
      break;
    case ENEMY_SPECIAL_SEAL:
      Seal(view, actor, target);
      break;
    case ENEMY_SPECIAL_DANCE:
      Dance(view, actor, target);
      break;
    case ENEMY_SPECIAL_PARTY_SPELL:
      PartySpell(view, actor);
      break;
    case ENEMY_SPECIAL_CRITICAL:
      Critical(view, actor, target);
      break;
    case ENEMY_SPECIAL_HEAL:
      Heal(view, actor);
      break;
    case ENEMY_SPECIAL_CROWS:
      Crows(view, actor);
      break;
    case ENEMY_SPECIAL_FINAL_BOSS:
      PerformFinalBossSpecial(view, actor, target);
      break;
  }
}
