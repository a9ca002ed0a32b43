/*
 * Runs the spell menu and each spell's effect for a party member. CastMagic sends member 0
 * straight to the light film and the others to a four-spell menu. OfferSpells enables each entry
 * by mp and level; a pick of 0 or 1 goes to CastCorona and a pick of 2 or 3 to CastHeal. The rule
 * functions take plain numbers. The casts read and write the shared combatants and battle state,
 * take the mp, and draw every step of the picture themselves.
 */
#include "battle/magic.h"

#include <cstring>

#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/party_attack.h"
#include "core/assets.h"
#include "core/menu.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/texts.h"
#include "kit/kit.h"

// Each mp threshold is one below that spell's SpellCost (3, 7, 5, 10), so a spell is offered only
// when its cost can be paid; the last three spells also need a level above 18, 12 and 27.
SpellOffer OfferSpells(int32_t mp, int32_t level) {
  return {{mp > 2, mp > 6 && level > 18, mp > 4 && level > 12, mp > 9 && level > 27}};
}

bool FilmOffered(int32_t mp) { return mp > 3; }

// Spells 0 and 1 cost 3 and 7; spells 2 and 3 cost 5 and 10.
int32_t SpellCost(int32_t spell) {
  return spell < SPELL_RAKE_P ? 4 * spell + 3 : 5 * (spell - SPELL_RAKE_P) + 5;
}

// Example: Corona P (1), draw 3, level 20 gives 3 + 20 + 25 + 40 = 88, or 29 against a guard after
// integer division.
int32_t CoronaDamage(int32_t spell, int32_t draw, int32_t mage_level, bool guard) {
  const int32_t d = draw + mage_level + 25 + 40 * spell;
  return guard ? d / 3 : d;
}

// Example: Rake N (3), draw 4, hp 100 gives 100 + 4 + 60 + 58 = 222, cut down to max_hp; Rake P
// adds no 60.
int32_t HealedHp(int32_t spell, int32_t draw, int32_t hp, int32_t max_hp) {
  const int32_t healed = hp + draw + 60 * (spell - SPELL_RAKE_P) + 58;
  return healed > max_hp ? max_hp : healed;
}

namespace {

int32_t View() { return static_cast<int32_t>(battle.view); }

// A blind member sees a black square in place of the battle view.
void DrawMenuPicture(int32_t member) {
  if (combatants[member].status[STATUS_BLIND] >= 1) {
    DrawRectangle(0, 0, VIEW_PIXELS, VIEW_PIXELS, PackColor(0, 0, 0), 1);
  } else {
    DrawBattleView(View(), 0, 0, 0);
  }
  DrawStatusPanel();
  DrawMessageFrame();
  DrawImageAt(20, 360, enemy_images[3][2 * member], 0);
}

void CastFilm(int32_t member) {
  DrawMenuPicture(member);
  // The film is the only option, and any result but 0 returns with no mp taken.
  if (ChooseOption(120, 363, FilmOffered(combatants[member].mp), Sjis("スタクロ"), 0, "", 0, "", 0, "") != 0) return;
  // The light film is set on every party member, not only the caster.
  for (int32_t i = 0; i < PARTY_SIZE; i++) combatants[i].status[STATUS_REFLECT] = 1;
  combatants[member].mp -= FILM_COST;
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sはスタクロの魔法を使った！"),
             member_names[member]);
  PlaySpellVeil(battle.message_text);
  PlaySoundHandle(sounds[11], PLAY_BACKGROUND);
  WaitMilliseconds(80);
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  ShowBattleLine(Sjis("光の膜が体を包んだ！"), 1);
  PresentFrame();
  WaitMilliseconds(1000);
}

void CastCorona(int32_t member, int32_t spell) {
  Combatant& caster = combatants[member];
  caster.mp -= SpellCost(spell);
  AimView(&battle.view, member);
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sはコロナ%sの魔法を使った！"),
             member_names[member], spell == SPELL_CORONA_M ? Sjis("Ｍ") : Sjis("Ｐ"));
  const int32_t v = View();
  const int32_t target = ChooseSightTarget(v);
  battle.target_slot = target;
  PlaySoundHandle(sounds[4], PLAY_BACKGROUND);
  caster.AddCharge(0);

  // f runs through the spell sheet at 150 cells a second. Cell k is column k % 5 and row k / 5, 64
  // px for Corona M and 128 px for Corona P. The hit sound plays once past cell 5, and the loop
  // stops at 10 or on a window message.
  double f = 0.0;
  bool hit_played = false;
  for (;;) {
    DrawBattleView(v, 0, battle.able_others, target != NO_TARGET && f > 0.0 ? target : 0);
    if (target != NO_TARGET && f > 5.0 && !hit_played) {
      PlaySoundHandle(sounds[1], PLAY_BACKGROUND);
      hit_played = true;
    }
    const int32_t k = static_cast<int32_t>(f);
    if (spell == SPELL_CORONA_M) {
      DrawImagePart(210, 190, (k % 5) * 64, (k / 5) * 64, 64, 64, icons[15], 1, 0);
    } else {
      DrawImagePart(178, 158, (k % 5) * 128, (k / 5) * 128, 128, 128, icons[16], 1, 0);
    }
    DrawMessageFrame();
    ShowBattleLine(battle.message_text, 0);
    PresentFrame();
    f += 150.0 * avg_frame_seconds;
    if (PumpWindowMessages() != 0 || f >= 10.0) break;
  }

  // Damage is rolled after the picture and always uses member 3's level, whoever casts; with no
  // target d stays 0 and StrikeAndShowIt shows the miss line.
  int32_t d = 0;
  if (target != NO_TARGET) {
    d = CoronaDamage(spell, RandomUpTo(5), combatants[MEMBER_MAGE].level,
                     combatants[target].status[STATUS_GUARD] == 1);
  }
  StrikeAndShowIt(v, member, target, d);
}

void CastHeal(int32_t member, int32_t spell) {
  DrawMenuPicture(member);
  // Members 0..2 are offered only while standing and member 3 always; the result r is used
  // directly as the target's member index.
  const int32_t r = ChooseOption(120, 363, IsStanding(combatants[0]), member_names[0], IsStanding(combatants[1]),
                                 member_names[1], IsStanding(combatants[2]), member_names[2], 1, member_names[3]);
  combatants[member].mp -= SpellCost(spell);
  FormatLine(battle.message_text, sizeof battle.message_text, Sjis("%sは%sにレーク%sの魔法を使った！"),
             member_names[member], member_names[r], spell == SPELL_RAKE_P ? Sjis("Ｐ") : Sjis("Ｎ"));
  PlaySpellVeil(battle.message_text);
  Combatant& c = combatants[r];
  const int32_t old = c.hp;
  c.hp = HealedHp(spell, RandomUpTo(8), c.hp, c.max_hp);
  // gained is the real rise after the max_hp cap, so the line shows what was actually healed.
  const int32_t gained = c.hp - old;
  DrawBattleView(View(), 0, 0, 0);
  DrawMessageFrame();
  DrawStatusPanel();
  ShowBattleLine(battle.message_text, 0);
  FlashMemberBand(r, HealColour(), sounds[11], ShowBy::kPresent);
  DrawBattleView(View(), 0, 0, 0);
  DrawStatusPanel();
  DrawMessageFrame();
  ShowBattleLine(battle.message_text, 0);
  const FullWidthNumber n = SplitFullWidthNumber(gained);
  char line[MESSAGE_TEXT_BYTES];
  FormatLine(line, sizeof line, Sjis("%sの体力が%s%s%sポイント回復した！"), member_names[r], n.hundreds, n.tens,
             n.units);
  ShowBattleLine(line, RowAfter(battle.message_text));
  PresentFrame();
  WaitMilliseconds(1000);
}

}  // namespace

// Any menu result outside 0..3 casts nothing and costs nothing.
void CastMagic(int32_t member) {
  if (member == MEMBER_HERO) {
    CastFilm(member);
    return;
  }
  const Combatant& caster = combatants[member];
  const SpellOffer offer = OfferSpells(caster.mp, caster.level);
  DrawMenuPicture(member);
  const int32_t s = ChooseOption(120, 363, offer.on[0], Sjis("コロナＭ"), offer.on[1], Sjis("コロナＰ"), offer.on[2],
                                 Sjis("レークＰ"), offer.on[3], Sjis("レークＮ"));
  if (s == SPELL_CORONA_M || s == SPELL_CORONA_P) {
    CastCorona(member, s);
  } else if (s == SPELL_RAKE_P || s == SPELL_RAKE_N) {
    CastHeal(member, s);
  }
}
