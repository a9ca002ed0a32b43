/*
 * Carries out each party member's special move after its charge is paid. The hero throws a
 * boomerang: it circles the view ring at 800 px a second, and the player earns extra laps by
 * alternating buttons 2 and 3. It strikes each enemy once a lap and adds up the damage, which is
 * taken from hp only after the flight. The heroine stabs once with poison and then up to four more
 * times by level rules. The thief hides and arms the round-end surprise attack. Member 3's staff
 * trips every enemy.
 */
#include "battle/special_moves.h"

#include <cmath>

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/party_attack.h"
#include "core/assets.h"
#include "core/buttons.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

double RingGap(double a, double b) {
  // Folds the difference into half a ring either side of zero. Example: with a = R − 10 and b =
  // 10, fmod gives R − 20, which lies at or past R/2, so the result is −20.
  double d = std::fmod(a - b, RING_PIXELS);
  if (d < -RING_PIXELS / 2) d += RING_PIXELS;
  if (d >= RING_PIXELS / 2) d -= RING_PIXELS;
  return d;
}

// Both windows are measured round the ring, so a throw from any angle (even
// one an earlier throw left unwrapped) comes back.
bool FlightEnds(double boomerang_x, int32_t boomerang_extra_lap, double view) {
  // Ends when x lies from view − 29 to view − 1 round the ring and no extra lap is due.
  return std::fabs(RingGap(view - 15.0, boomerang_x)) <= 14.0 && boomerang_extra_lap == 0;
}

bool LapClears(double boomerang_x, int32_t boomerang_extra_lap, double view) {
  // A due lap clears once x passes into view − 1 to view + 59, just past the thrower.
  return boomerang_extra_lap == 1 && std::fabs(RingGap(view + 29.0, boomerang_x)) < 30.0;
}

void CountAlternation(int32_t first, int32_t second, int32_t& boomerang_armed, int32_t& boomerang_presses,
                      int32_t& boomerang_laps, int32_t& boomerang_extra_lap) {
  // Both reads come from the same frame: button 2 alone on the first arms, and button 3 alone on
  // the second counts one press. A lap is granted when presses pass 3 × laps. With laps 0 the
  // first press grants one; then 4 presses are needed, then 7.
  if ((first & INPUT_BUTTON2) && !(first & INPUT_BUTTON3) && boomerang_armed == 0) boomerang_armed = 1;
  if ((second & INPUT_BUTTON3) && !(second & INPUT_BUTTON2) && boomerang_armed == 1) {
    boomerang_armed = 0;
    boomerang_presses += 1;
    if (boomerang_presses > 3 * boomerang_laps) {
      boomerang_laps += 1;
      boomerang_presses = 0;
      boomerang_armed = 0;
      boomerang_extra_lap = 1;
    }
  }
}

int32_t BoomerangDamage(const Combatant& thrower, const Combatant& target) {
  // The base is attack times 1 to 1.15. Example: attack 100 at half the random range gives 107;
  // against defence 40 that is 67 × 1.1 = 73, with one more half the time.
  const int32_t base = static_cast<int32_t>((GameRandom() / 32767.0 * 0.15 + 1.0) * thrower.attack);
  int32_t d = static_cast<int32_t>((base - target.defence) * 1.1);
  if (d < 0) d = 0;
  if (GameRandom() / 32767.0 < 0.5) d += 1;
  return d;
}

StabRule KnifeStabRule(int32_t stab, int32_t member_level, int32_t enemy_level, int32_t enemy_kind) {
  const bool prone = enemy_kind == KNIFE_PRONE_KIND;
  // Stabs 2 and 3 both use the default rule. Example: member level 10 against enemy level 11
  // passes only stab 0.
  switch (stab) {
    case 0:
      return {member_level + 1 >= enemy_level || prone, false};
    case 1:
      return {member_level >= enemy_level || prone, false};
    default:
      return {member_level - 1 >= enemy_level, prone};
  }
}

namespace {

int32_t View() { return static_cast<int32_t>(battle.view); }

// How many parts a frame's move of step px is looked at in, so that no
// window (28 px at the narrowest) is stepped over: 1 up to 14 px, that is
// from about 57 frames a second up, then one more for each further 14 px, up
// to 120 parts (frames up to about 2 s long).
constexpr double BOOMERANG_MAX_STEP = 14.0;
constexpr int32_t BOOMERANG_MAX_PARTS = 120;

int32_t BoomerangParts(double step) {
  // The negated test also gives 1 for a non-number step. Example: a 1/30 s frame moves 26.7 px,
  // which is 2 parts.
  if (!(step > BOOMERANG_MAX_STEP)) return 1;
  if (step >= BOOMERANG_MAX_STEP * BOOMERANG_MAX_PARTS) return BOOMERANG_MAX_PARTS;
  return static_cast<int32_t>(std::ceil(step / BOOMERANG_MAX_STEP));
}

// The enemies under the boomerang are struck, once a lap each; then a due
// lap begins when it passes the thrower.
void StrikeAndLap(double boomerang_x, int32_t& boomerang_extra_lap, int32_t member,
                  bool (&struck)[COMBATANT_COUNT]) {
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    Combatant& e = combatants[s];
    // Each enemy's mp marks it struck this lap, and its max_mp holds the sum of its blows.
    if (std::fabs(RingGap(boomerang_x, 100.0 * e.battle_position)) < 14.0 && e.mp == 0 && IsStanding(e)) {
      e.mp = 1;
      struck[s] = true;
      const int32_t d = BoomerangDamage(combatants[member], e);
      PlaySoundHandle(sounds[1], PLAY_BACKGROUND);
      e.max_mp += d;
    }
  }
  // The marks are cleared only when a due lap passes the thrower, so a new lap can strike every
  // enemy again.
  if (LapClears(boomerang_x, boomerang_extra_lap, battle.view)) {
    for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) combatants[s].mp = 0;
    boomerang_extra_lap = 0;
  }
}

void ThrowBoomerang(int32_t member) {
  // Clears the marks and sums that StrikeAndLap uses.
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    combatants[s].mp = 0;
    combatants[s].max_mp = 0;
  }
  // Whether a slot was struck in any lap: a lap's clear must not lose its sum.
  bool struck[COMBATANT_COUNT] = {};
  double boomerang_x = battle.view;
  int32_t boomerang_extra_lap = 0, boomerang_laps = 0, boomerang_presses = 0, boomerang_armed = 0;
  // Waits for button 1 to be let go, so that press is not read during the flight.
  WaitWhileHeld(INPUT_BUTTON1);
  for (;;) {
    if (PumpWindowMessages() != 0) break;
    // The view follows the boomerang, so each frame is drawn from its position.
    if (FlightEnds(boomerang_x, boomerang_extra_lap, battle.view)) break;
    DrawBattleView(static_cast<int32_t>(boomerang_x), 0, 0, 0);
    DrawImageAt(240, 220, icons[14], 1);
    StrikeAndLap(boomerang_x, boomerang_extra_lap, member, struck);
    const int32_t first = ReadInputBits(INPUT_KEYS_AND_PAD1);
    const int32_t second = ReadInputBits(INPUT_KEYS_AND_PAD1);
    CountAlternation(first, second, boomerang_armed, boomerang_presses, boomerang_laps, boomerang_extra_lap);
    PresentFrame();
    // A slow display moves it further a frame than its windows are wide: the
    // places it passes between two frames are looked at on the way, so it
    // still strikes, laps and comes back where it would at 60 frames a second.
    const double from = boomerang_x;
    const double step = 800.0 * avg_frame_seconds;
    const int32_t parts = BoomerangParts(step);
    bool back = false;
    // Only the in-between places are checked here; the full step's place is checked at the top of
    // the next pass.
    for (int32_t i = 1; i < parts && !back; i++) {
      boomerang_x = from + step * i / parts;
      if (boomerang_x > 480.0) boomerang_x -= RING_PIXELS;
      back = FlightEnds(boomerang_x, boomerang_extra_lap, battle.view);
      if (!back) StrikeAndLap(boomerang_x, boomerang_extra_lap, member, struck);
    }
    if (back) break;  // it stops there, 1..29 px short as ever
    boomerang_x = from + step;
    if (boomerang_x > 480.0) boomerang_x -= RING_PIXELS;
  }
  // The view stays where the boomerang stopped.
  battle.view = boomerang_x;
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    Combatant& e = combatants[s];
    if (!struck[s]) continue;
    // The summed damage is taken only now; an enemy that drops below 1 hp flies off faster than
    // after a normal blow.
    e.hp -= e.max_mp;
    if (e.hp < 1) PlayDefeatFlyOff(s, 4.0);
  }
}

void FormatStabLine() {
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sは%sを突き刺した"), member_names[MEMBER_HEROINE],
             special_move_names[MEMBER_HEROINE]);
}

void ShowStabResult(const char* format, int32_t target, int32_t wait_ms) {
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, format, enemy_names[combatants[target].kind]);
  ShowBattleLine(line, 1);
  PresentFrame();
  WaitMilliseconds(wait_ms);
}

void StabWithKnife(int32_t member) {
  AimView(&battle.view, member);
  FormatStabLine();
  const int32_t v = View();
  const int32_t target = ChooseSightTarget(v);
  battle.target_slot = target;
  PlaySoundHandle(sounds[0], PLAY_BACKGROUND);
  PlaySwing(target, battle.message_text, false);
  DrawBattleView(v, 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  if (target == NO_TARGET) {
    ShowBattleLine(Sjis("しかし敵には当たらなかった！"), 1);
    PresentFrame();
    WaitMilliseconds(1000);
    return;
  }
  Combatant& t = combatants[target];
  t.status[STATUS_POISON] = 1;
  // Every stab that lands poisons first; the loop then adds the extra stabs.
  ShowStabResult(Sjis("%sは毒に冒された！"), target, 600);

  const int32_t level = combatants[MEMBER_HEROINE].level;
  for (int32_t stab = 0; stab < 4; stab++) {
    const StabRule rule = KnifeStabRule(stab, level, t.level, t.kind);
    // A drawn chance passes on RandomUpTo(3) results 0 and 1.
    const bool chance = rule.draws && RandomUpTo(3) < 2;
    if (!(chance || rule.always)) continue;
    FormatStabLine();
    PlaySoundHandle(sounds[0], PLAY_BACKGROUND);
    PlaySwing(target, battle.message_text, false);
    DrawBattleView(v, 0, 0, 0);
    DrawMessageFrame();
    ShowBattleLine(battle.message_text, 0);
    switch (stab) {
      case 0:
        // Blindness lasts 5 or 6, weakness 6 or 7, and paralysis 2 for the prone kind, else 2 or
        // 3.
        t.status[STATUS_BLIND] = RandomUpTo(1) + 5;
        ShowStabResult(Sjis("%sは目が眩んだ！"), target, 600);
        break;
      case 1:
        t.status[STATUS_WEAKENED] = RandomUpTo(1) + 6;
        ShowStabResult(Sjis("%sのステータスが低下した！"), target, 600);
        break;
      case 2:
        t.status[STATUS_PARALYSIS] = t.kind == KNIFE_PRONE_KIND ? 2 : RandomUpTo(1) + 2;
        ShowStabResult(Sjis("%sは体が痺れて動けなくなった！"), target, 600);
        break;
      default:
        // Halving rounds up, so 7 hp becomes 4 and 1 hp stays 1; this stab never defeats.
        t.hp = (t.hp + 1) / 2;
        ShowStabResult(Sjis("%sのＨＰが半減した！"), target, 600);
        break;
    }
  }
}

void HideInShadow() {
  DrawMessageFrame();
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sは身を隠した"), member_names[MEMBER_THIEF]);
  ShowBattleLine(line, 0);
  combatants[MEMBER_THIEF].status[STATUS_GUARD] = 1;
  // The guard, plus the ambush that RunSurpriseAttack plays at the end of the round.
  ambush_pending = 1;
  DrawStatusPanel();
  PresentFrame();
  WaitMilliseconds(800);
}

void SwingStaff() {
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sは杖を振り回した"), member_names[MEMBER_MAGE]);
  DrawMessageFrame();
  PlaySoundHandle(sounds[0], PLAY_BACKGROUND);
  ShowBattleLine(line, 0);
  DrawStatusPanel();
  PresentFrame();
  WaitMilliseconds(600);
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    Combatant& e = combatants[s];
    // Enemies with atb already below 0 are skipped, and each one tripped is set to −1 with its own
    // line.
    if (!(IsStanding(e) && e.atb >= 0)) continue;
    e.atb = -1;
    PlaySoundHandle(sounds[18], PLAY_BACKGROUND);
    DrawMessageFrame();
    PlaySoundHandle(sounds[0], PLAY_BACKGROUND);
    ShowBattleLine(line, 0);
    char tripped[MESSAGE_TEXT_BYTES];
    FormatLine(tripped, sizeof tripped, Sjis("%sは杖に足をとられた！"), enemy_names[e.kind]);
    ShowBattleLine(tripped, 1);
    DrawStatusPanel();
    PresentFrame();
    WaitMilliseconds(800);
  }
}

}  // namespace

void PerformSpecialMove(int32_t member) {
  // The charge is paid before the move; any member other than the three named ones swings the
  // staff.
  combatants[member].charge -= SPECIAL_COST;
  switch (member) {
    case MEMBER_HERO:
      ThrowBoomerang(member);
      break;
    case MEMBER_HEROINE:
      StabWithKnife(member);
      break;
    case MEMBER_THIEF:
      HideInShadow();
      break;
    default:
      SwingStaff();
      break;
  }
}
