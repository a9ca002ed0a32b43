// The battle's turn loop: the gauge pass, the start of each turn, the
// party's command menu and the tests after every turn.
#pragma once

#include <cstdint>

// The four entries of a member's command menu.
struct CommandMenu {
  int32_t on[4];
  const char* text[4];
};
enum Command : int32_t { COMMAND_ATTACK = 0, COMMAND_MAGIC = 1, COMMAND_SPECIAL = 2, COMMAND_GUARD_OR_FLEE = 3 };

// The other members who can still act for the party at member's turn
// (standing and not guarding); a story battle always counts 1.
int32_t CountAbleOthers(int32_t member, int32_t random_encounter);
// "通常攻撃", "魔法" (mp above 2, not silenced), the special move (charge 20
// or more), and "防御", or "逃走" when nobody else can act.
CommandMenu MakeCommandMenu(int32_t member, int32_t able_others);
