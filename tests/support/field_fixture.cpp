/*
 * Builds the field test world and drives the field in small steps. SetUp first runs GameTest's
 * reset, then starts the kit and loads texts and assets before clearing maps 0 and 1 and setting
 * up one active hero at (100, 100). WalkOneStep repeats RunStepFrame while a step lasts.
 * WindowRowsOnTalking drives button 1 through headless input and hashes the message rows once the
 * waiting arrow shows.
 */
#include "tests/support/field_fixture.h"

#include "core/assets.h"
#include "core/message_window.h"
#include "core/scene.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/kit.h"

void FieldTest::SetUp() {
  GameTest::SetUp();
  // ASSERT ends SetUp here if the kit fails to start, so nothing below runs against it.
  ASSERT_EQ(StartKit(), 0);
  PrepareTexts();
  LoadAssets();
  for (int m = 0; m < 2; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        tile_map[m][x][y] = 0;
        cell_events[m][x][y] = {CELL_NONE, 0, 0, 0};
      }
    }
  }
  tile_blocks[kWallTile] = 1;
  Combatant& hero = combatants[0];
  hero.active = 1;
  hero.level = 3;
  hero.max_hp = hero.hp = 60;
  hero.max_charge = CHARGE_MAX;
  map_id = 0;
  pos_x = pos_y = 100;
  facing = DIR_UP;
  scene = SCENE_FIELD;
  vsync_ok = 1;
  frame_seconds = 1.0 / 60;
  avg_frame_seconds = 1.0 / 60;
  encounter_steps = 50;
}

void FieldTest::Hold(int bits) {
  HeadlessSetInput([bits](uint32_t, int64_t, HeadlessInput& in) { in.bits = bits; });
}

int FieldTest::WalkOneStep(double seconds) {
  int frames = 0;
  // The 1000-frame cap ends the loop even if the scene never leaves SCENE_STEP; the caller then
  // gets 1000.
  while (scene == SCENE_STEP && frames < 1000) {
    frame_seconds = seconds;
    RunStepFrame();
    frames++;
  }
  return frames;
}

uint64_t WindowRowsFor(const char* cp932) {
  SetDrawTarget(SCREEN_BACK);
  DrawImageAt(10, 350, img_message_frame, 0);
  ShowMessage(cp932, MSG_INSTANT, 0, PackColor(255, 255, 255));
  return KitRegionHash(SCREEN_BACK, 20, 360, 440, 460);
}

uint64_t WindowRowsOnTalking() {
  uint64_t rows = 0;
  uint32_t typed_at = 0;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now > 20000) in.closing = true;
    if (now < 50) in.bits = INPUT_BUTTON1;
    // Red pixels in the window's lower right corner mark the waiting arrow; the rows are hashed
    // only the first time it shows after 50 ms, and button 1 is then held 100 ms more to close the
    // window.
    if (rows == 0 && now >= 50 && CountPixels(SCREEN_FRONT, 440, 450, 458, 468, Rgb565(255, 0, 0)) > 0) {
      rows = KitRegionHash(SCREEN_FRONT, 20, 360, 440, 460);
      typed_at = now;
    }
    if (rows != 0 && now < typed_at + 100) in.bits = INPUT_BUTTON1;
  });
  HeadlessSetClockMs(0);
  RunFieldFrame();
  HeadlessSetInput({});
  return rows;
}
