// The ends of a battle: the victory with its rewards, the escape, the wipe-out.
#pragma once

#include <cstdint>

#include "core/state.h"

// The field's theme again in place of the battle theme (the town theme in a town).
void ResumeFieldMusic();

// The experience a member of this level earns from the enemies of the battle
// (slots 4..9 in use): 2 for each level an enemy stands above it, plus 5, per
// enemy, counting only gains above 0; at least 1; nothing from level 30.
int32_t BattleExperience(int32_t member_level);
// Counts exp off exp_to_next; returns whether the member now rises a level
// (exp_to_next below 1 under level 30). What is left below 1 carries over.
bool CountExperience(Combatant& member, int32_t exp);
// One level up, with EXP_PER_LEVEL more to the next.
void RiseOneLevel(Combatant& member);
// The coins of a victory: 6..9 with the thief in the party, else 4..6.
int32_t VictoryCoins();

void WinBattle();
void EscapeBattle();
// The party has fallen: the line, the sound, and the program ends with code 1.
[[noreturn]] void WipeOut();
