/*
 * Runs one frame of free movement on the field: it draws the view, then reads the held buttons. A
 * held direction turns the hero and, if the cell ahead is open, sets scene to SCENE_STEP for the
 * step itself. The talk, status and save buttons are each checked in turn in the same frame, so
 * more than one can act at once, and the function keys add debug actions.
 */
#include <cstdio>

#include "core/assets.h"
#include "core/buttons.h"
#include "core/field_view.h"
#include "core/menu.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "core/save_file.h"
#include "core/scene.h"
#include "core/sjis.h"
#include "core/music_and_quit.h"
#include "core/state.h"
#include "core/texts.h"
#include "events/story.h"
#include "kit/kit.h"

namespace {

bool Held(int bits) { return (ReadInputBits(INPUT_KEYS_AND_PAD1) & bits) != 0; }

PackedColor White() { return PackColor(255, 255, 255); }

// Later tests win: left over down, down over right, right over up.
int32_t HeldDirection() {
  int32_t d = -1;
  if (Held(INPUT_UP)) d = DIR_UP;
  if (Held(INPUT_RIGHT)) d = DIR_RIGHT;
  if (Held(INPUT_DOWN)) d = DIR_DOWN;
  if (Held(INPUT_LEFT)) d = DIR_LEFT;
  return d;
}

// The hero turns even when the step is blocked; off-map cells read as OFF_MAP_TILE, which
// TileBlocks treats as blocking.
void TurnAndMaybeStep(int32_t d) {
  facing = d;
  step_offset = 0.0;
  const int32_t x = pos_x + dir_dx[d], y = pos_y + dir_dy[d];
  const CellEvent ahead = CellAt(map_id, x, y);
  if (!TileBlocks(TileAt(map_id, x, y)) && ahead.type != CELL_PERSON &&
      ahead.type != CELL_STORY_PERSON) {
    scene = SCENE_STEP;
  }
}

// The text of a person or sign; an index outside the table shows nothing.
const char* TalkText(int32_t c) {
  if (c < 0 || c >= 100) return "";
  return talk_texts[c];
}

void TalkAhead() {
  const int32_t x = pos_x + dir_dx[facing], y = pos_y + dir_dy[facing];
  // Needed because the cell is taken by reference straight from cell_events, which has no edge
  // check the way CellAt has.
  if (TileAt(map_id, x, y) == OFF_MAP_TILE) return;  // beyond the map's edge
  CellEvent& cell = cell_events[map_id][x][y];
  switch (cell.type) {
    case CELL_PERSON:
    case CELL_SIGN:
      // Turns the person to face the hero: facing 1 gives 3, facing 3 gives 1.
      cell.b = (facing + 2) % 4;
      ShowMessage(TalkText(cell.c), MSG_WAIT_KEY, 0, White());
      break;
    case CELL_HEAL:
      // Every PARTY_SIZE slot is refilled, active or not.
      for (int32_t i = 0; i < PARTY_SIZE; i++) combatants[i].hp = combatants[i].max_hp;
      ShowMessage(Sjis("体力が回復した！"), MSG_WAIT_KEY, 0, White());
      break;
    case CELL_STORY_PERSON:
      RunPersonEvent(cell.c);
      break;
    default:
      break;
  }
}

void ShowStatusPages() {
  char row[128];
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    const Combatant& m = combatants[i];
    if (m.active == 0) continue;
    DrawImageAt(10, 350, img_message_frame, 0);
    DrawImageAt(20, 360, enemy_images[3][2 * i], 0);
    std::snprintf(row, sizeof row, Sjis("　　　　　%s"), member_names[i]);
    ShowMessage(row, MSG_INSTANT, 0, White());
    std::snprintf(row, sizeof row, Sjis("　　　　　攻撃力：%4d　　　%s"), m.attack, weapon_names[i]);
    ShowMessage(row, MSG_INSTANT, 1, White());
    std::snprintf(row, sizeof row, Sjis("　　　　　防御力：%4d　　　素早さ：%4d"), m.defence, m.speed);
    ShowMessage(row, MSG_INSTANT, 2, White());
    std::snprintf(row, sizeof row, Sjis("　　　　　次のレベルまであと%4dＥＸＰ"), m.exp_to_next);
    ShowMessage(row, MSG_INSTANT, 3, White());
    CopyBackToFront();
    // The button that opened the pages is still held, so WaitForPress first waits for it to be let
    // go.
    WaitForPress(INPUT_BUTTON4);
  }
  DrawField();
}

void SaveAndQuitPrompts() {
  DrawField();
  DrawStatusPanel();
  DrawImageAt(10, 350, img_message_frame, 0);
  // Inside, neither the save nor the quit question is asked.
  if (map_id == INTERIOR_MAP) {
    ShowMessage(Sjis("ここではセーブできません。"), MSG_WAIT_KEY, 0, White());
    return;
  }
  // A result of 0 saves; a failed write says so and still goes on to the next question.
  if (AskYesNo(Sjis("セーブしますか？")) == 0 && !WriteSave()) {
    ShowMessage(Sjis("セーブできませんでした。前のセーブは残っています。"), MSG_WAIT_KEY, 0, White());
  }
  if (AskYesNo(Sjis("旅を続けますか？")) == 0) {
    DrawField();
    DrawStatusPanel();
    PresentFrame();
  } else {
    QuitGame();
  }
}

void DebugKeys() {
  // F6 puts encounter_steps at 200, F4 writes the screen to cap.bmp, F5 shows map, x, y and the
  // tile under the hero.
  if (IsKeyDown(SCAN_F6)) encounter_steps = 200;
  if (IsKeyDown(SCAN_F4)) DrawScreenSave(0, 0, 640, 480, "cap.bmp");
  if (IsKeyDown(SCAN_F5)) {
    ResizeTextFont(FONT_SIZE_TEXT);
    DrawTextFormat(480, 350, White(), "(%d,%d,%d,%d)", map_id, pos_x, pos_y,
                   TileAt(map_id, pos_x, pos_y));
  }
}

}  // namespace

void RunFieldFrame() {
  DrawField();
  const int32_t d = HeldDirection();
  if (d >= 0) {
    TurnAndMaybeStep(d);
  } else {
    DrawStatusPanel();
  }
  if (Held(INPUT_BUTTON1)) TalkAhead();
  if (Held(INPUT_BUTTON4)) ShowStatusPages();
  if (Held(INPUT_BUTTON2)) SaveAndQuitPrompts();
  DebugKeys();
}
