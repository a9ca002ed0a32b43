/*
 * Runs a battle from its opening helpers to its end. RunBattle resets the shared battle state. The
 * scare helper may then end the fight at once, and the scout helper may show the leading enemy.
 * After that, acting_slot walks round every combatant slot: each standing gauge grows by
 * GaugeGain, and a slot whose atb passes ATB_THRESHOLD takes a turn. A turn starts with StartTurn,
 * which sets atb to -1 so the slot waits for the round's end, and goes on to the party's command
 * menu or to RunEnemyTurn. After every turn, RunTestsAfterTurn checks for victory, wipe-out and
 * the round's end, and the loop also returns on window messages or ESC.
 */
#include "battle/battle.h"
#include "battle/battle_end.h"
#include "battle/battle_loop.h"
#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/enemy_turn.h"
#include "battle/magic.h"
#include "battle/party_attack.h"
#include "battle/round_end.h"
#include "battle/special_moves.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/menu.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

int32_t CountAbleOthers(int32_t member, int32_t random_encounter) {
  // A story battle counts 1, so its fourth command always reads guard and never flee.
  if (random_encounter == 0) return 1;
  int32_t n = 0;
  for (int32_t m = 0; m < PARTY_SIZE; m++) {
    // Guarding members don't count, so flight is offered once every other member is down or
    // guarding.
    if (m != member && IsStanding(combatants[m]) && combatants[m].status[STATUS_GUARD] == 0) n++;
  }
  return n;
}

CommandMenu MakeCommandMenu(int32_t member, int32_t able_others) {
  const Combatant& m = combatants[member];
  // Attack and the fourth entry are always on. Magic needs mp above 2 and a silence count below 1,
  // and the special move needs SPECIAL_COST charge or more.
  return {{1, m.mp > 2 && m.status[STATUS_SILENCE] < 1, m.charge >= SPECIAL_COST, 1},
          {Sjis("通常攻撃"), Sjis("魔法"), special_move_names[member], able_others != 0 ? Sjis("防御") : Sjis("逃走")}};
}

namespace {

enum class TurnEnd {
  kCommand,   // a party command: the victory test comes first
  kOther,     // an enemy turn or a skipped turn
  kBossFell,  // the final boss fell by her own spell: the victory test too
  kLeft,      // the party fled: the battle is over
};

int32_t View() { return static_cast<int32_t>(battle.view); }

void DrawViewAndFrame() {
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
}

// ---- the opening --------------------------------------------------------------

// The scare helper glares the enemies away when the heroine outranks their
// leader: no fight, no reward. Returns true when it has ended the battle.
bool RunScareHelper() {
  const Combatant& heroine = combatants[MEMBER_HEROINE];
  // Needs the heroine in the party and the leader in the first enemy slot below her level.
  // UseHelper is asked only when both of those hold, because && short-circuits, and must return 0
  // or more.
  if (!(heroine.active != 0 && combatants[FIRST_ENEMY_SLOT].level < heroine.level &&
        UseHelper(HELPER_SCARE) >= 0)) {
    return false;
  }
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが恐ろしい目つきで敵をにらみつけた！"),
             helper_names[HELPER_SCARE - 1]);
  DrawViewAndFrame();
  ShowBattleLine(battle.message_text, 0);
  PresentFrame();
  WaitMilliseconds(500);
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  ShowBattleLine(Sjis("敵は戦う気がなくなった・・・"), 1);
  PresentFrame();
  WaitMilliseconds(500);
  // The field music resumes before the fade. The battle ends with no experience and no coins.
  ResumeFieldMusic();
  double a = 0.0;
  while (PumpWindowMessages() == 0 && a < 255.0) {
    DrawBattleView(View(), 0, 0, 0);
    SetBlending(BLEND_ALPHA, static_cast<int>(a));
    a += avg_frame_seconds * 600.0;
    DrawRectangle(0, 0, VIEW_PIXELS, 340, PackColor(0, 0, 0), 1);
    PresentFrame();
    SetBlending(BLEND_NONE, 255);
  }
  FadeField(FADE_IN_BLACK);
  return true;
}

// The scout helper shows the leading enemy's strength in a crystal ball.
void RunScoutHelper() {
  // Only a draw below 3 from RandomUpTo(10) asks for the helper at all.
  if (!(RandomUpTo(10) < 3 && UseHelper(HELPER_SCOUT) >= 0)) return;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sが水晶玉に敵の姿を映し出した！"),
             helper_names[HELPER_SCOUT - 1]);
  PlaySpellVeil(battle.message_text);
  const Combatant& e = combatants[FIRST_ENEMY_SLOT];
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, "%s", enemy_names[e.kind]);
  ShowBattleLine(line, 1);
  // The %4d fields pad each stat to four columns, so the two pairs line up row under row.
  FormatLine(line, sizeof line, Sjis("　ＨＰ：%4d　　　攻撃力：%4d"), e.hp, e.attack);
  ShowBattleLine(line, 2);
  FormatLine(line, sizeof line, Sjis("防御力：%4d　　　素早さ：%4d"), e.defence, e.speed);
  ShowBattleLine(line, 3);
  PresentFrame();
  WaitMilliseconds(3000);
}

// ---- the start of a turn --------------------------------------------------------

void ShowTurnLine(const char* line, int32_t wait_ms) {
  DrawViewAndFrame();
  ShowBattleLine(line, 0);
  PresentFrame();
  WaitMilliseconds(wait_ms);
}

void TakePoison(int32_t s) {
  Combatant& c = combatants[s];
  if (c.status[STATUS_POISON] <= 0) return;
  // Example: max_hp 150, hp 40 and a draw of 1 give min(15, 20) + 1 = 16. That leaves 24 hp, and
  // 16 is printed.
  const PoisonLoss loss = LosePoison(c.max_hp, c.hp, RandomUpTo(2));
  c.hp = loss.hp;
  const FullWidthNumber n = SplitFullWidthNumber(loss.shown);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sは毒で%s%s%sポイントのダメージ！"), CombatantName(s), n.hundreds, n.tens,
             n.units);
  ShowTurnLine(line, 1000);
}

// Poison, weakening and paralysis; true when paralysis skips the turn.
bool StartTurn(int32_t s) {
  for (int i = 0; i < 2; i++) {
    DrawBattleView(View(), 0, 0, 0);
    DrawStatusPanel();
    DrawMessageFrame();
    PresentFrame();
  }
  Combatant& c = combatants[s];
  // atb -1 marks the slot as having acted. The gauge pass skips it and RoundIsOver ignores it
  // until the round resets every gauge to 0.
  c.atb = -1;
  TakePoison(s);
  // Weakening counts down once per turn of its holder, before paralysis can cancel that turn.
  if (c.status[STATUS_WEAKENED] > 0) c.status[STATUS_WEAKENED] -= 1;
  if (c.status[STATUS_PARALYSIS] > 0) {
    c.status[STATUS_PARALYSIS] -= 1;
    char line[MESSAGE_TEXT_BYTES];
    FormatLine(line, sizeof line, Sjis("%sは体が痺れて動けない"), CombatantName(s));
    ShowTurnLine(line, 800);
    return true;
  }
  return false;
}

// ---- a member's turn -----------------------------------------------------------------

// A blinded member's view is knocked aside into a drifting double image.
void KnockViewAside(int32_t s) {
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sは目が眩んでいる"), member_names[s]);
  double k = 0.0;
  // k grows by 180 per second up to 48, so the drift lasts about 0.27 s.
  while (PumpWindowMessages() == 0 && k < 48.0) {
    DrawBattleView(static_cast<int32_t>(battle.view + k), 0, 0, 0);
    SetBlending(BLEND_ALPHA, 127);
    DrawBattleView(static_cast<int32_t>(battle.view - k), 0, 0, 0);
    SetBlending(BLEND_NONE, 255);
    DrawMessageFrame();
    ShowBattleLine(line, 0);
    PresentFrame();
    k += avg_frame_seconds * 180.0;
  }
  // The view ends k pixels to one side, with the side chosen by the draw, and is wrapped back into
  // -300..500.
  battle.view = WrapView(RandomUpTo(10) < 5 ? battle.view + k : battle.view - k);
}

void Defend(int32_t s) {
  Combatant& m = combatants[s];
  m.status[STATUS_GUARD] = 1;
  m.AddCharge(4);
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sは身を守っている…"), member_names[s]);
  ShowBattleLine(line, 0);
  PresentFrame();
  WaitMilliseconds(500);
}

TurnEnd RunPartyTurn(int32_t s) {
  Combatant& m = combatants[s];
  if (m.status[STATUS_BLIND] > 0) {
    m.status[STATUS_BLIND] -= 1;
    KnockViewAside(s);
  }
  battle.able_others = CountAbleOthers(s, battle.random_encounter);
  // A guard lasts until the member's next turn. It is cleared here, before the new command may set
  // it again.
  m.status[STATUS_GUARD] = 0;
  // The hero's turn ends reflect on every member.
  if (s == MEMBER_HERO && m.status[STATUS_REFLECT] > 0) {
    for (int32_t i = 0; i < PARTY_SIZE; i++) combatants[i].status[STATUS_REFLECT] = 0;
  }

  // The blind count was already lowered above, so a member whose blindness has just run out sees
  // the view this turn.
  if (m.status[STATUS_BLIND] >= 1) {
    DrawRectangle(0, 0, VIEW_PIXELS, VIEW_PIXELS, PackColor(0, 0, 0), 1);
  } else {
    DrawBattleView(View(), 0, 0, 0);
  }
  DrawStatusPanel();
  DrawMessageFrame();
  DrawImageAt(20, 360, enemy_images[3][2 * s], 0);
  const CommandMenu menu = MakeCommandMenu(s, battle.able_others);
  const int32_t command = ChooseOption(120, 363, menu.on[0], menu.text[0], menu.on[1], menu.text[1], menu.on[2],
                                       menu.text[2], menu.on[3], menu.text[3]);
  switch (command) {
    case COMMAND_ATTACK:
      PerformAttack(s);
      break;
    case COMMAND_MAGIC:
      CastMagic(s);
      break;
    case COMMAND_SPECIAL:
      PerformSpecialMove(s);
      break;
    default:
      // The fourth entry means flee only when nobody else can act. EscapeBattle ends the battle
      // and the tests after the turn are skipped.
      if (battle.able_others == 0) {
        EscapeBattle();
        return TurnEnd::kLeft;
      }
      Defend(s);
      break;
  }
  return TurnEnd::kCommand;
}

TurnEnd TakeTurn(int32_t s) {
  if (StartTurn(s)) return TurnEnd::kOther;
  if (s < FIRST_ENEMY_SLOT) return RunPartyTurn(s);
  // Only an enemy turn can report the boss's fall; every other enemy turn returns kOther, which
  // skips the victory test.
  return RunEnemyTurn(s) == EnemyTurnEnd::kBossFell ? TurnEnd::kBossFell : TurnEnd::kOther;
}

bool RoundIsOver() {
  for (const Combatant& c : combatants) {
    // A standing slot that hasn't taken its turn yet (atb 0 or more) keeps the round open; fallen
    // slots never do.
    if (IsStanding(c) && c.atb >= 0) return false;
  }
  return true;
}

// Victory, wipe-out and the round's end, in this order; true when the battle is over.
bool RunTestsAfterTurn(TurnEnd end) {
  // The victory test runs only after a party command or the boss's fall, so a kOther turn never
  // wins the battle.
  if ((end == TurnEnd::kCommand || end == TurnEnd::kBossFell) && !AnyEnemyStanding()) {
    WinBattle();
    return true;
  }
  // WipeOut does not return.
  if (!AnyMemberStanding()) WipeOut();
  if (RoundIsOver()) {
    battle.round += 1;
    // Every gauge, fallen or not, starts the next round from 0.
    for (Combatant& c : combatants) c.atb = 0;
    if (RunRoundEndEvents()) return true;
  }
  return false;
}

}  // namespace

void RunBattle(int32_t random_encounter) {
  // Value-initialisation sets round, acting_slot and view to 0.
  battle = {};
  battle.random_encounter = random_encounter;
  battle.target_slot = NO_TARGET;
  if (RunScareHelper()) return;
  RunScoutHelper();

  for (;;) {
    if (PumpWindowMessages() != 0 || IsKeyDown(SCAN_ESC) != 0) return;
    Combatant& c = combatants[battle.acting_slot];
    if (IsStanding(c) && c.atb >= 0) {
      // Slots at atb -1 have acted this round and gain nothing until the reset.
      c.atb += GaugeGain(c.speed, c.status[STATUS_WEAKENED] > 0, RandomUpTo(20));
    }
    if (IsStanding(c) && c.atb > ATB_THRESHOLD) {
      const TurnEnd end = TakeTurn(battle.acting_slot);
      if (end == TurnEnd::kLeft || RunTestsAfterTurn(end)) return;
    }
    // One slot is visited per pass, wrapping from the last slot back to 0.
    battle.acting_slot = (battle.acting_slot + 1) % COMBATANT_COUNT;
  }
}
