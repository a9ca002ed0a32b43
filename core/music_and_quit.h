// Two small operations that the field, battles and story scenes all use:
// the field-music rule and ending the program. Kept apart from start-up so
// that nothing below it reaches back into the entry point.
#pragma once

#include <cstdint>

// MUSIC_FIELD_ALT while the hero is absent and the heroine present, else
// MUSIC_FIELD.
int32_t FieldMusicIndex();

// Shuts the kit down and ends the program with exit code 1.
[[noreturn]] void QuitGame();
