/*
 * Draws a column of up to four options and lets the player move a diamond cursor with up and down
 * until button 1 is pressed. AskYesNo builds a two-option question on top of it.
 */
#include "core/menu.h"

#include "core/assets.h"
#include "core/buttons.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/state.h"
#include "kit/kit.h"

int32_t ChooseOption(int32_t x, int32_t y, int32_t on0, const char* text0, int32_t on1,
                     const char* text1, int32_t on2, const char* text2, int32_t on3,
                     const char* text3) {
  const int32_t on[4] = {on0, on1, on2, on3};
  const char* const text[4] = {text0, text1, text2, text3};

  ResizeTextFont(FONT_SIZE_TEXT);
  // Starts on the first enabled option among 0..2, else on 3.
  int32_t cursor = 3;
  for (int32_t k = 0; k < 3; k++) {
    if (on[k] != 0) {
      cursor = k;
      break;
    }
  }

  // Waits for button 1 to be released both before and after drawing, so the press that opened the
  // menu does not choose at once.
  WaitWhileHeld(INPUT_BUTTON1);
  for (int32_t k = 0; k < 4; k++) {
    if (on[k] != 0) DrawTextAt(x + 20, y + 25 * k, text[k], PackColor(255, 255, 255), 0);
  }
  CopyBackToFront();
  SetDrawTarget(SCREEN_FRONT);
  WaitWhileHeld(INPUT_BUTTON1);

  const char* diamond = Sjis("◆");
  bool moved = false;
  do {
    if (ReadInputBits(INPUT_KEYS_AND_PAD1) & INPUT_DOWN) {
      // Wraps to the next enabled option. Step 4 returns to the cursor itself, so a lone option
      // stays put. With only 0 and 2 enabled, both down and up from 0 reach 2.
      for (int32_t step = 1; step <= 4; step++) {
        const int32_t k = (cursor + step) % 4;
        if (on[k] != 0) {
          cursor = k;
          break;
        }
      }
      moved = true;
    }
    if (ReadInputBits(INPUT_KEYS_AND_PAD1) & INPUT_UP) {
      for (int32_t step = 1; step <= 4; step++) {
        const int32_t k = (cursor + 4 - step) % 4;
        if (on[k] != 0) {
          cursor = k;
          break;
        }
      }
      moved = true;
    }
    for (int32_t k = 0; k < 4; k++) {
      if (k == cursor) {
        DrawTextAt(x, y + 25 * k, diamond, PackColor(255, 255, 128), 0);
      } else if (on[k] != 0) {
        DrawTextAt(x, y + 25 * k, diamond, PackColor(0, 0, 0), 0);
      }
    }
    WaitMilliseconds(10);
    if (moved) {
      // Holds a moved cursor still for 150 ms so a held key does not race through the options.
      WaitMilliseconds(150);
      moved = false;
    }
  } while (PumpWindowMessages() == 0 &&
           (ReadInputBits(INPUT_KEYS_AND_PAD1) & INPUT_BUTTON1) == 0);

  SetDrawTarget(SCREEN_BACK);
  PlaySoundHandle(sounds[3], PLAY_BACKGROUND);
  return cursor;
}

int32_t AskYesNo(const char* prompt) {
  DrawField();
  DrawStatusPanel();
  DrawImageAt(10, 350, img_message_frame, 0);
  ShowMessage(prompt, MSG_INSTANT, 0, PackColor(255, 255, 255));
  DrawImageAt(240, 200, img_choice_frame, 0);
  return ChooseOption(250, 210, 1, Sjis("はい"), 1, Sjis("いいえ"), 0, "", 0, "");
}
