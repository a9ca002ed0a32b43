/*
 * Ends a battle in one of three ways and hands out the rewards. WinBattle resumes the field music
 * unless keep_music is 1 and clears every active member's statuses. Each member with hp above 0
 * gets the experience BattleExperience works out, counted off exp_to_next, with at most one level
 * a battle; a fallen member is set back to 1 hp. Every active member then gets the stats of its
 * level, and the party gets VictoryCoins. EscapeBattle darkens the view under its line and revives
 * fallen members to 1 hp with no reward, while WipeOut shows its line and ends the program through
 * QuitGame.
 */
#include "battle/battle_end.h"

#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/music_and_quit.h"
#include "core/texts.h"
#include "kit/kit.h"

void ResumeFieldMusic() {
  StopSoundHandle(music[MUSIC_BATTLE]);
  if (in_town != 0) {
    PlaySoundHandle(music[MUSIC_TOWN], PLAY_LOOP);
  } else {
    PlaySoundHandle(music[FieldMusicIndex()], PLAY_LOOP);
  }
}

int32_t BattleExperience(int32_t member_level) {
  int32_t exp = 0;
  for (int32_t s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    if (!IsInUse(combatants[s])) continue;
    // Example: a member of level 8 against enemies of levels 10 and 3 gets (10-8)*2+5 = 9 from the
    // first, while the second gives (3-8)*2+5 = -5 and is skipped, so the total is 9.
    const int32_t term = (combatants[s].level - member_level) * 2 + 5;
    if (term > 0) exp += term;
  }
  // The floor of 1 comes before the level cut, so a member above MAX_LEVEL - 1 still ends with 0.
  if (exp == 0) exp = 1;
  if (member_level > MAX_LEVEL - 1) exp = 0;
  return exp;
}

bool CountExperience(Combatant& member, int32_t exp) {
  // exp_to_next may go well below 0. RiseOneLevel adds EXP_PER_LEVEL to that remainder, so a large
  // gain carries over, but each call raises only one level.
  member.exp_to_next -= exp;
  return member.exp_to_next < 1 && member.level < MAX_LEVEL;
}

void RiseOneLevel(Combatant& member) {
  member.level += 1;
  member.exp_to_next += EXP_PER_LEVEL;
}

int32_t VictoryCoins() {
  if (combatants[MEMBER_THIEF].active != 0) return RandomUpTo(3) + 6;
  return RandomUpTo(2) + 4;
}

namespace {

bool ExperienceCheatHeld() { return IsKeyDown(SCAN_RSHIFT) == 1 && IsKeyDown(SCAN_E) == 1; }

// The view above the message window darkens to black while the line stays lit.
void DarkenView(const char* line) {
  double a = 0.0;
  while (PumpWindowMessages() == 0 && a < 255.0) {
    DrawBattleView(static_cast<int32_t>(battle.view), 0, 0, 0);
    DrawMessageFrame();
    if (line != nullptr) ShowBattleLine(line, 0);
    SetBlending(BLEND_ALPHA, static_cast<int>(a));
    // The alpha grows by 600 per second, so the dark reaches 255 in about 0.43 s. The loop also
    // stops as soon as PumpWindowMessages returns non-zero.
    a += avg_frame_seconds * 600.0;
    DrawRectangle(0, 0, VIEW_PIXELS, 340, PackColor(0, 0, 0), 1);
    PresentFrame();
    SetBlending(BLEND_NONE, 255);
  }
}

}  // namespace

void WinBattle() {
  if (keep_music != 1) ResumeFieldMusic();
  DrawBattleView(static_cast<int32_t>(battle.view), 0, 0, 0);
  DrawMessageFrame();
  int32_t row = 0;
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    Combatant& m = combatants[i];
    if (m.active == 0) continue;
    for (int32_t& st : m.status) st = 0;
    if (m.hp > 0) {
      int32_t exp = BattleExperience(m.level);
      // The boost applies before CountExperience, so the carried remainder and the printed amount
      // both use the multiplied value.
      if (ExperienceCheatHeld()) exp *= 20;
      const bool rises = CountExperience(m, exp);
      // Only a tens digit and a units digit are printed, and the tens digit is empty below 10.
      const char* tens = exp >= 10 ? fullwidth_digits[(exp / 10) % 10] : "";
      char line[MESSAGE_TEXT_BYTES];
      FormatLine(line, sizeof line, Sjis("%sは%s%sの経験値を得%s"), member_names[i], tens,
                 fullwidth_digits[exp % 10], rises ? Sjis("てLvUP！") : Sjis("た！"));
      ShowBattleLine(line, row);
      row++;
      if (rises) RiseOneLevel(m);
    } else {
      m.hp = 1;
    }
    // This runs for every active member, fallen or not, after any level rise, so the new level's
    // stats apply at once.
    m.ApplyLevelStats(level_stats[m.level], i);
  }
  AddCoins(VictoryCoins());
  PlaySoundHandle(sounds[14], PLAY_BACKGROUND);
  DrawStatusPanel();
  CopyBackToFront();
  WaitMilliseconds(2000);
  FadeField(FADE_IN_BLACK);
}

void EscapeBattle() {
  ResumeFieldMusic();
  DarkenView(Sjis("逃げ出した！"));
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    Combatant& m = combatants[i];
    for (int32_t& st : m.status) st = 0;
    if (m.active != 0 && m.hp < 1) m.hp = 1;
  }
  DrawStatusPanel();
  CopyBackToFront();
  FadeField(FADE_IN_BLACK);
}

void WipeOut() {
  DrawBattleView(static_cast<int32_t>(battle.view), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(Sjis("全滅してしまった・・・"), 0);
  PlaySoundHandle(sounds[15], PLAY_BACKGROUND);
  PresentFrame();
  StopSoundHandle(music[MUSIC_BATTLE]);
  WaitMilliseconds(2000);
  QuitGame();
}
