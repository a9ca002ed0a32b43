/*
 * Picks the field music from which members are active, and ends the program.
 */
#include "core/music_and_quit.h"

#include <cstdlib>

#include "core/state.h"
#include "kit/kit.h"

int32_t FieldMusicIndex() {
  if (combatants[0].active == 0 && combatants[1].active != 0) return MUSIC_FIELD_ALT;
  return MUSIC_FIELD;
}

void QuitGame() {
  ShutDownKit();
  std::exit(1);
}
