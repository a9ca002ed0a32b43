/*
 * Draws the right-hand party panel from the game state. Each party member gets a band with status
 * letters, level, name and gauges, followed by the helper icons and the coin count.
 */
#include "core/party_panel.h"

#include "core/assets.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/kit.h"

void DrawNumber(int32_t right_x, int32_t y, int32_t value) {
  if (value < 0) value = 0;
  int32_t k = 0;
  // A do-while, so 0 still draws one digit. 305 draws 5 at right_x, 0 at right_x - 10 and 3 at
  // right_x - 20.
  do {
    DrawImageAt(right_x - 10 * k, y, digit_images[value % 10], 0);
    value /= 10;
    k++;
  } while (value != 0);
}

static PackedColor StatusColour(int32_t status) {
  return status <= STATUS_REFLECT ? PackColor(128, 255, 255) : PackColor(255, 128, 128);
}

static void DrawMemberBand(int32_t i) {
  const int32_t y0 = PANEL_BAND_HEIGHT * i;
  const Combatant& m = combatants[i];
  // An inactive member's band is filled with dark blue and nothing else.
  if (m.active <= 0) {
    DrawRectangle(480, y0, 640, y0 + PANEL_BAND_HEIGHT, PackColor(0, 0, 96), 1);
    return;
  }
  DrawImageAt(480, y0, img_panel_band, 0);
  int32_t x = 630;
  for (int32_t j = 0; j < 8; j++) {
    if (m.status[j] == 0) continue;
    x -= 18;
    DrawTextAt(x, y0 + 10, status_letters[j], StatusColour(j), 0);
  }
  // When any status letter was placed, the level is left out and the name plate is cut to 70 by 16
  // pixels to leave room.
  if (x == 630) {
    DrawNumber(620, y0 + 11, m.level);
    DrawImageAt(485, y0 + 10, name_plates[i], 0);
  } else {
    DrawImagePart(485, y0 + 10, 0, 0, 70, 16, name_plates[i], 0, 0);
  }
  DrawImageAt(530, y0 + 30, img_panel_gauge_left, 0);
  DrawImageAt(590, y0 + 30, img_panel_gauge_right, 0);
  DrawNumber(580, y0 + 31, m.hp);
  DrawNumber(620, y0 + 31, m.max_hp);
  DrawNumber(580, y0 + 51, m.mp);
  DrawNumber(620, y0 + 51, m.max_mp);
  DrawNumber(580, y0 + 71, m.charge);
  DrawNumber(620, y0 + 71, m.max_charge);
  DrawImageAt(490, y0 + 40, char_frames[37 + 3 * i], 1);
}

void DrawStatusPanel() {
  ResizeTextFont(FONT_SIZE_SMALL);
  for (int32_t i = 0; i < PARTY_SIZE; i++) DrawMemberBand(i);
  DrawImageAt(480, 400, img_panel_bottom, 0);
  for (int32_t j = 0; j < HELPER_SLOTS; j++) {
    const int32_t h = helper_slots[j];
    // Slot value 0 is empty; 1..HELPER_KINDS picks icons[h - 1].
    if (h > 0 && h <= HELPER_KINDS) DrawImageAt(490 + 35 * j, 410, icons[h - 1], 0);
  }
  ResizeTextFont(FONT_SIZE_TEXT);
  DrawTextFormat(505, 457, PackColor(255, 255, 255), "COIN   %5d", coins);
}
