// The program's entry, the title menu and the scene loop.
#pragma once

#include <cstdint>

// Starts the kit, loads everything, offers the title menu, starts a new or a
// saved game and runs the scene loop. Returns -1 when the kit cannot start,
// 0 when the scene loop ends.
int WinMain();

// MUSIC_FIELD_ALT while the hero is absent and the heroine present, else
// MUSIC_FIELD.
int32_t FieldMusicIndex();

// Shuts the kit down and ends the program with exit code 1.
[[noreturn]] void QuitGame();
