// The game's one menu: up to four options in a column with a "◆" cursor.
#pragma once

#include <cstdint>

// Texts are CP932. A disabled option (on = 0) is neither drawn nor reachable.
// Returns the index 0..3 of the chosen option.
int32_t ChooseOption(int32_t x, int32_t y, int32_t on0, const char* text0, int32_t on1,
                     const char* text1, int32_t on2, const char* text2, int32_t on3,
                     const char* text3);

// A yes/no question over the field: the prompt in the message frame and the
// choice frame with "はい" and "いいえ". Returns 0 for yes, 1 for no.
int32_t AskYesNo(const char* prompt);
