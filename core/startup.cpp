#include "core/startup.h"

#include <cstdio>

#include "core/assets.h"
#include "core/buttons.h"
#include "core/data_files.h"
#include "core/frame_pacing.h"
#include "core/load_error.h"
#include "core/menu.h"
#include "core/music_and_quit.h"
#include "core/save_file.h"
#include "core/scene.h"
#include "core/sjis.h"
#include "core/state.h"
#include "core/texts.h"
#include "events/story.h"
#include "kit/kit.h"

static bool SaveFilePresent() {
  FILE* f = std::fopen("./data/save.dat", "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// A save file that cannot be loaded is left as it is; the title says why and
// a new game begins once button 1 is pressed.
static void ShowDamagedSaveNotice() {
  std::fprintf(stderr, "sulvaneth: the save file is not loaded: %s\n", load_error);
  ResizeTextFont(FONT_SIZE_TEXT);
  DrawRectangle(0, 384, 640, 480, PackColor(0, 0, 0), 1);
  DrawTextAt(20, 390, Sjis("セーブファイルが壊れているため読み込めません。"), PackColor(255, 128, 128), 0);
  ResizeTextFont(FONT_SIZE_SMALL);
  DrawTextAt(20, 418, load_error, PackColor(255, 255, 255), 0);
  ResizeTextFont(FONT_SIZE_TEXT);
  DrawTextAt(20, 446, Sjis("Ｚで新しく始めます。"), PackColor(255, 255, 255), 0);
  CopyBackToFront();
  WaitForPress(INPUT_BUTTON1);
}

static void RunSceneLoop() {
  for (;;) {
    if (PumpWindowMessages() != 0) break;
    if (scene < 0) break;
    if (IsKeyDown(SCAN_ESC) != 0) break;
    if (scene == SCENE_FIELD) {
      RunFieldFrame();
    } else if (scene == SCENE_STEP) {
      RunStepFrame();
    }
    PresentFrame();
    PaceFrame();
  }
}

int WinMain() {
  if (StartKit() == -1) return -1;
  SetScreenMode(640, 480, 16, 60);
  PrepareTexts();
  ChooseTextFontFace(Sjis("ＭＳ ゴシック"));
  SetCursorVisible(0);

  ClearDrawTarget();
  SetDrawTarget(SCREEN_BACK);
  DrawImageFile(0, 100, "./data/title.bmp", 0);
  DrawTextAt(300, 320, "Loading...", PackColor(255, 255, 255), 0);
  PresentFrame();

  const int32_t save_present = SaveFilePresent() ? 1 : 0;
  LoadAssets();
  scene = SCENE_FIELD;
  RunFlipTest();
  DrawImageFile(0, 100, "./data/title.bmp", 0);
  LoadGameData();

  DrawImageAt(280, 300, img_choice_frame, 0);
  const int32_t choice = ChooseOption(290, 310, save_present, "LOAD", 1, "START", 0, "", 0, "");
  if (choice != 0) {
    PlayPrologue();
  } else if (!ReadSave()) {
    ShowDamagedSaveNotice();
    PlayPrologue();
  }

  if (in_town != 0) {
    PlaySoundHandle(music[MUSIC_TOWN], PLAY_LOOP);
  } else {
    PlaySoundHandle(music[FieldMusicIndex()], PLAY_LOOP);
  }

  RunSceneLoop();
  ShutDownKit();
  return 0;
}
