/*
 * Types a message into the bottom frame of the left view letter by letter, redrawing the field and
 * party panel around it. It then may wait for button 1 with a blinking arrow.
 */
#include "core/message_window.h"

#include <cstring>

#include "core/assets.h"
#include "core/buttons.h"
#include "core/field_view.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/state.h"

void ShowMessage(const char* text, int32_t mode, int32_t line, PackedColor colour) {
  ResizeTextFont(FONT_SIZE_TEXT);
  // A negative mode skips the frame, the copy to the front screen and the per-letter delay.
  if (mode >= 0) {
    if (mode != MSG_KEEP_VIEW) DrawField();
    DrawImageAt(10, 350, img_message_frame, 0);
  }
  DrawStatusPanel();
  if (mode >= 0) {
    CopyBackToFront();
    WaitWhileHeld(INPUT_BUTTON1);
    SetDrawTarget(SCREEN_FRONT);
  }

  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length; i += 2) {
    char piece[3] = {text[i], i + 1 < length ? text[i + 1] : '\0', '\0'};
    // Each byte is 10 pixels wide, so byte MESSAGE_ROW_BYTES + 2 starts the next row, 25 pixels
    // lower, at x 40.
    const int32_t x = static_cast<int32_t>(i % MESSAGE_ROW_BYTES) * 10 + 20;
    const int32_t y = (line + static_cast<int32_t>(i / MESSAGE_ROW_BYTES)) * 25 + 360;
    DrawTextAt(x, y, piece, colour, 0);
    const int delay = ButtonHeld(INPUT_BUTTON1) ? 30 : 60;
    if (mode >= 0) WaitMilliseconds(delay);
  }

  if (mode == MSG_WAIT_KEY || mode == MSG_KEEP_VIEW) {
    const char* arrow = Sjis("▼");
    int v = 0;
    while (PumpWindowMessages() == 0 && !ButtonHeld(INPUT_BUTTON1)) {
      DrawTextAt(440, 450, arrow, PackColor(255, v, v), 0);
      WaitMilliseconds(50);
      v = 255 - v;
    }
  }
  WaitWhileHeld(INPUT_BUTTON1);
  SetDrawTarget(SCREEN_BACK);
}
