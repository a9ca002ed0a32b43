/*
 * Runs the events at the end of a round, in a fixed order: the thief's surprise attack, the cure
 * and revive helpers, the silence helper, the crow helper, then the story scripts. They share
 * global flags. ambush_pending is set by hiding and by the rescue test and cleared by the surprise
 * attack. heart_stop_script and duel_script are each cleared when their script ends.
 * RunRoundEndEvents returns true when the heart stop or the duel's last round ends the battle.
 */
#include "battle/round_end.h"

#include <cstring>
#include <initializer_list>

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/party_attack.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

namespace {

int32_t View() { return static_cast<int32_t>(battle.view); }

void DrawViewPanelFrame() {
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
}

// ---- the thief's surprise attack ----------------------------------------------

void RunSurpriseAttack() {
  Combatant& thief = combatants[MEMBER_THIEF];
  // The flag is cleared at once, so one hiding or rescue gives one surprise attack; a fallen thief
  // keeps it armed.
  if (ambush_pending == 0 || thief.hp <= 0) return;
  ambush_pending = 0;
  thief.active = 1;
  battle.acting_slot = MEMBER_THIEF;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが物陰から不意打ちを仕掛けた！"),
             member_names[MEMBER_THIEF]);
  const int32_t target = ChooseSightTarget(View());
  battle.target_slot = target;
  PlaySoundHandle(sounds[0], PLAY_BACKGROUND);
  thief.AddCharge(0);

  // Same slide as PlaySwing, but unpaced and with no other combatants drawn as able.
  double k = -20.0;
  bool hit_played = false;
  for (;;) {
    k += avg_frame_seconds * 800.0;
    const bool striking = target != NO_TARGET && k > 0.0;
    DrawBattleView(View(), 0, 0, striking ? target : 0);
    if (striking && !hit_played) {
      PlaySoundHandle(sounds[1], PLAY_BACKGROUND);
      hit_played = true;
    }
    DrawImageAt(static_cast<int>(220 - k), static_cast<int>(200 + k), icons[12], 1);
    DrawMessageFrame();
    ShowBattleLine(battle.message_text, 0);
    PresentFrame();
    if (PumpWindowMessages() != 0 || k >= 20.0) break;
  }

  const int32_t d = target != NO_TARGET ? SurpriseDamage(target) : 0;
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  char line[MESSAGE_TEXT_BYTES];
  if (target != NO_TARGET) {
    Combatant& e = combatants[target];
    // The blow never defeats: past the enemy's hp it shows the near-death line and leaves 1 hp.
    // Example: hp 50, d 80 gives the near-death line and hp 1.
    if (e.hp - d < 1) {
      FormatLine(line, sizeof line, Sjis("%sは不意をつかれ瀕死状態になった！"), enemy_names[e.kind]);
    } else {
      const FullWidthNumber n = SplitFullWidthNumber(d);
      FormatLine(line, sizeof line, Sjis("%sは不意をつかれ%s%s%sポイントのダメージ！"), enemy_names[e.kind],
                 n.hundreds, n.tens, n.units);
    }
    e.hp -= d;
    if (e.hp < 1) e.hp = 1;
    ShowBattleLine(line, 1);
  } else {
    ShowBattleLine(Sjis("しかし敵には当たらなかった！"), 1);
  }
  PresentFrame();
  WaitMilliseconds(1000);
}

// ---- the helpers -----------------------------------------------------------------

bool HasAilment(const Combatant& c) {
  // Guard and reflect do not count as ailments.
  for (int32_t s : {STATUS_POISON, STATUS_PARALYSIS, STATUS_WEAKENED, STATUS_SILENCE, STATUS_BLIND}) {
    if (c.status[s] > 0) return true;
  }
  return false;
}

// The heal flash on the member, then its line under the helper's.
void ShowMend(int32_t m, const char* format) {
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(battle.message_text, 0);
  FlashMemberBand(m, HealColour(), sounds[11], ShowBy::kCopy);
  DrawViewPanelFrame();
  ShowBattleLine(battle.message_text, 0);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, format, member_names[m]);
  ShowBattleLine(line, RowAfter(battle.message_text));
  CopyBackToFront();
  WaitMilliseconds(1000);
}

void RunCureAndReviveHelpers() {
  // RandomUpTo(3) draws 0..3, and the draw repeats until it hits an active member, so at least one
  // of members 0..3 must be active.
  int32_t m = RandomUpTo(3);
  while (combatants[m].active == 0) m = RandomUpTo(3);
  Combatant& c = combatants[m];
  // UseHelper is reached only after the other tests pass, so a helper is spent only when it has
  // work to do.
  if (IsStanding(c) && HasAilment(c) && UseHelper(HELPER_CURE) >= 0) {
    FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが%sに癒しの呪文を唱えた！"),
               helper_names[HELPER_CURE - 1], member_names[m]);
    PlaySpellVeil(battle.message_text);
    for (int32_t s : {STATUS_BLIND, STATUS_SILENCE, STATUS_WEAKENED, STATUS_PARALYSIS, STATUS_POISON}) c.status[s] = 0;
    ShowMend(m, Sjis("%sの状態異常が治った！"));
  }
  // The revive checks the same member; it goes ahead on draws 0..8 of 0..10 and needs a REVIVE
  // helper.
  if (c.hp < 1 && RandomUpTo(10) < 9 && UseHelper(HELPER_REVIVE) >= 0) {
    FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが%sに蘇生の呪文を唱えた！"),
               helper_names[HELPER_REVIVE - 1], member_names[m]);
    PlaySpellVeil(battle.message_text);
    // Example: max_hp 250 revives with 51 hp.
    c.hp = c.max_hp / 5 + 1;
    ShowMend(m, Sjis("%sは息を吹き返した！"));
  }
}

void RunSilenceHelper() {
  int32_t e = FIRST_ENEMY_SLOT + RandomUpTo(5);
  while (combatants[e].active == 0) e = FIRST_ENEMY_SLOT + RandomUpTo(5);
  // In a story battle an active slot 5 is always the one chosen, whatever the draw.
  if (battle.random_encounter == 0 && combatants[5].active == 1) e = 5;
  Combatant& c = combatants[e];
  // An already silenced or fallen enemy spends no helper.
  if (!(IsStanding(c) && c.status[STATUS_SILENCE] == 0 && UseHelper(HELPER_SILENCE) >= 0)) return;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが%sに魔封じの呪文を唱えた！"),
             helper_names[HELPER_SILENCE - 1], enemy_names[c.kind]);
  PlaySpellVeil(battle.message_text);
  c.status[STATUS_SILENCE] = 1;
  DrawViewPanelFrame();
  ShowBattleLine(battle.message_text, 0);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sの魔法は封じられた！"), enemy_names[c.kind]);
  ShowBattleLine(line, RowAfter(battle.message_text));
  PresentFrame();
  WaitMilliseconds(1000);
}

void RunCrowsHelper() {
  // The crows come only on rounds 1, 4, 7 and so on, and only while UseHelper succeeds.
  if (!(battle.round % 3 == 1 && UseHelper(HELPER_CROWS) >= 0)) return;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが口笛を吹いた！"),
             helper_names[HELPER_CROWS - 1]);
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  DrawStatusPanel();
  PresentFrame();
  WaitMilliseconds(500);
  WaitMilliseconds(700);
  for (int32_t s : {4, 5}) {
    Combatant& c = combatants[s];
    if (!IsStanding(c)) continue;
    DrawBattleView(View(), 0, 0, 0);
    DrawMessageFrame();
    // Each standing enemy in slots 4 and 5 gets a paralysis of 3 and its own line.
    c.status[STATUS_PARALYSIS] = 3;
    DrawStatusPanel();
    ShowBattleLine(Sjis("カラスの群れが敵グループを襲う！"), 0);
    PlaySoundHandle(sounds[6], PLAY_BACKGROUND);
    char line[MESSAGE_TEXT_BYTES];
    FormatLine(line, sizeof line, Sjis("%sはしびれてしまった！"), enemy_names[c.kind]);
    ShowBattleLine(line, 1);
    CopyBackToFront();
    WaitMilliseconds(700);
  }
}

// ---- the scripts -------------------------------------------------------------------

void RunHeartStop() {
  // The flag is cleared first, so the death spell plays once.
  heart_stop_script = 0;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sはデスＮの魔法を使った！"),
             CombatantName(FIRST_ENEMY_SLOT));
  PlaySoundHandle(sounds[10], PLAY_BACKGROUND);
  double a = 0.0;
  // A pink wash fades in to alpha 60 at 600 a second, about 0.1 s, before the hero falls.
  while (PumpWindowMessages() == 0 && a < 60.0) {
    DrawBattleView(View(), 0, 0, 0);
    SetBlending(BLEND_ALPHA, static_cast<int>(a));
    DrawRectangle(0, 0, VIEW_PIXELS, 340, PackColor(255, 127, 127), 1);
    SetBlending(BLEND_NONE, 255);
    a += avg_frame_seconds * 600.0;
    DrawMessageFrame();
    ShowBattleLine(battle.message_text, 0);
    PresentFrame();
  }
  Combatant& hero = combatants[MEMBER_HERO];
  // The hero's hp goes to 0 and the guard is dropped; the music stops and RunRoundEndEvents then
  // ends the battle.
  hero.hp = 0;
  hero.status[STATUS_GUARD] = 0;
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(battle.message_text, 0);
  FlashMemberBand(MEMBER_HERO, HitColour(), sounds[6], ShowBy::kPresent);
  DrawViewPanelFrame();
  ShowBattleLine(battle.message_text, 0);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sの心臓が停止してしまった・・・？"), member_names[MEMBER_HERO]);
  ShowBattleLine(line, RowAfter(battle.message_text));
  PresentFrame();
  StopMusicFile();
  WaitMilliseconds(2000);
}

// True when the duel is over (the end of its fourth round).
bool RunDuel() {
  if (battle.round < 4) {
    DrawBattleView(View(), 0, 0, 0);
    // Each round r below 4 shows the pair talk_texts[62 + 2r] and [63 + 2r], so round 0 shows 62
    // and 63 and round 3 shows 68 and 69.
    ShowMessage(talk_texts[62 + 2 * battle.round], MSG_KEEP_VIEW, 0, PackColor(255, 192, 192));
    DrawBattleView(View(), 0, 0, 0);
    ShowMessage(talk_texts[63 + 2 * battle.round], MSG_KEEP_VIEW, 0, PackColor(196, 255, 255));
    return false;
  }
  // From round 4 on the duel ends: the script is cleared, the battle music stops and the field
  // fades in from black.
  duel_script = 0;
  StopSoundHandle(music[MUSIC_BATTLE]);
  combatants[MEMBER_HERO].status[STATUS_GUARD] = 0;
  FadeField(FADE_IN_BLACK);
  return true;
}

}  // namespace

bool RescueScriptFires() {
  const Combatant& hero = combatants[MEMBER_HERO];
  const Combatant& mage = combatants[MEMBER_MAGE];
  return rescue_script == 1 && hero.status[STATUS_PARALYSIS] > 1 && mage.status[STATUS_PARALYSIS] > 1 &&
         (hero.hp < 30 || mage.hp < 30);
}

bool HeartStopScriptFires() {
  if (heart_stop_script != 1) return false;
  for (int32_t s = 5; s <= 8; s++) {
    // A script left armed must not fire on the free slots of a later battle.
    if (!IsInUse(combatants[s]) || combatants[s].hp >= 1) return false;
  }
  return true;
}

int32_t SurpriseDamage(int32_t target) {
  return BoostedDamage(combatants[MEMBER_THIEF], combatants[target], 3.2, RESCUE_CAPTOR_KIND, 3333);
}

bool RunRoundEndEvents() {
  RunSurpriseAttack();
  RunCureAndReviveHelpers();
  RunSilenceHelper();
  RunCrowsHelper();
  // The rescue test runs after the surprise attack, so the ambush it arms strikes at the next
  // round's end.
  if (RescueScriptFires()) {
    rescue_script = 0;
    ambush_pending = 1;
  }
  if (HeartStopScriptFires()) {
    // The heart stop is checked before the duel and ends the battle before the duel runs.
    RunHeartStop();
    return true;
  }
  if (duel_script == 1 && RunDuel()) return true;
  return false;
}
