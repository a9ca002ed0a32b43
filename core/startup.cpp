#include "core/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

// Splits text into lines of at most width bytes, each ending at a space
// where one falls in it (the space itself is dropped). Returns the lines.
static int WrapText(const char* text, int width, char (*lines)[81], int most) {
  int n = 0;
  while (*text != '\0' && n < most) {
    int take = static_cast<int>(std::strlen(text));
    if (take > width) {
      take = width;
      for (int k = width; k > width / 2; k--) {
        if (text[k] == ' ') {
          take = k;
          break;
        }
      }
    }
    std::snprintf(lines[n++], sizeof lines[0], "%.*s", take, text);
    text += take;
    while (*text == ' ') text++;
  }
  return n;
}

// A save file that cannot be loaded is left as it is; the title says why and
// a new game begins once button 1 is pressed. The reason (a file name and a
// line, at 8 pixels a letter) is wrapped within the screen, and the notice
// grows upward from the bottom to hold it.
static void ShowDamagedSaveNotice() {
  std::fprintf(stderr, "sulvaneth: the save file is not loaded: %s\n", load_error);
  char lines[7][81];
  const int n = WrapText(load_error, (640 - 2 * 20) / (FONT_SIZE_SMALL / 2), lines, 7);
  const int top = std::min(390, 480 - 8 - 28 - 18 * n - 32);
  DrawRectangle(0, top - 6, 640, 480, PackColor(0, 0, 0), 1);
  ResizeTextFont(FONT_SIZE_TEXT);
  DrawTextAt(20, top, Sjis("セーブファイルが壊れているため読み込めません。"), PackColor(255, 128, 128), 0);
  ResizeTextFont(FONT_SIZE_SMALL);
  for (int i = 0; i < n; i++) DrawTextAt(20, top + 28 + 18 * i, lines[i], PackColor(255, 255, 255), 0);
  ResizeTextFont(FONT_SIZE_TEXT);
  DrawTextAt(20, std::max(446, top + 28 + 18 * n + 10), Sjis("Ｚで新しく始めます。"), PackColor(255, 255, 255), 0);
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
  // Started outside the game's folder nothing can load: that is said first
  // and alone, in a box of its own, and the game ends without starting the
  // kit or writing a file.
  if (DataFolderMissing()) StopWithLoadError();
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
