#include "tests/support/field_fixture.h"

#include "core/assets.h"
#include "core/scene.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/kit.h"

void FieldTest::SetUp() {
  GameTest::SetUp();
  ASSERT_EQ(StartKit(), 0);
  PrepareTexts();
  LoadImageSheets();
  LoadSoundEffects();
  LoadSingleImages();
  LoadThemes();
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
  while (scene == SCENE_STEP && frames < 1000) {
    frame_seconds = seconds;
    RunStepFrame();
    frames++;
  }
  return frames;
}
