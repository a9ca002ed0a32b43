// The game's fixed texts: names, status letters and full-width digits. Their
// sources are UTF-8; PrepareTexts turns them into CP932 once at start-up.
#pragma once

#include "core/state.h"

extern const char* member_names[PARTY_SIZE];
extern const char* weapon_names[PARTY_SIZE];
extern const char* special_move_names[PARTY_SIZE];
extern const char* status_letters[8];
extern const char* fullwidth_digits[10];  // "０" to "９"
extern const char* helper_names[HELPER_KINDS];
extern const char* enemy_names[ENEMY_KINDS];
extern const char* talk_texts[100];

void PrepareTexts();
