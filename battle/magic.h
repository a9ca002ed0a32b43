// "魔法": the members' spells. Member 0 knows the light film that turns the
// final boss's big spell back; members 1..3 two Corona spells and two heals.
#pragma once

#include <cstdint>

enum Spell : int32_t { SPELL_CORONA_M = 0, SPELL_CORONA_P = 1, SPELL_RAKE_P = 2, SPELL_RAKE_N = 3 };
constexpr int32_t FILM_COST = 4;

// Which of the four spells members 1..3 are offered with mp and level.
struct SpellOffer {
  int32_t on[4];
};
SpellOffer OfferSpells(int32_t mp, int32_t level);
bool FilmOffered(int32_t mp);
int32_t SpellCost(int32_t spell);

// The Corona's blow: draw (0..5) + member 3's level + 25 + 40 per step of
// the spell; a third against a guard.
int32_t CoronaDamage(int32_t spell, int32_t draw, int32_t mage_level, bool guard);
// The hit points after a heal: draw (0..8) + 58 + 60 per step, at most max_hp.
int32_t HealedHp(int32_t spell, int32_t draw, int32_t hp, int32_t max_hp);

void CastMagic(int32_t member);
