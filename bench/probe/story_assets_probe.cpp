// Run by damaged_assets.sh for the files that the story opens by name (two
// pictures drawn straight from their files, three music files): the game
// itself only reaches them deep into the story, so this program loads what
// the game loads at start-up, with the game's own loaders, and then uses
// each of them as the story does, with the field theme playing (each music
// file for 100 ms). It prints "story-probe: done" and ends when all were
// used; a close request (SIGTERM) makes every wait return at once, as in
// the game.
#include <cstdio>
#include <initializer_list>

#include "core/assets.h"
#include "core/data_files.h"
#include "core/sjis.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/kit.h"

int main() {
  if (StartKit() == -1) return -1;
  SetScreenMode(640, 480, 16, 60);
  PrepareTexts();
  ChooseTextFontFace(Sjis("ＭＳ ゴシック"));
  LoadAssets();
  LoadGameData();

  PlaySoundHandle(music[MUSIC_FIELD], PLAY_LOOP);
  SetDrawTarget(SCREEN_FRONT);
  DrawImageFile(0, 230, "./data/data070.dat", 1);
  SetDrawTarget(SCREEN_BACK);
  DrawImageFile(0, 166, "./data/data071.dat", 0);
  PresentFrame();
  StopSoundHandle(music[MUSIC_FIELD]);
  for (const char* file : {"./data/data804.dat", "./data/data805.dat", "./data/data806.dat"}) {
    StartMusicFile(file, PLAY_LOOP);
    WaitMilliseconds(100);  // the mixer's thread decodes it meanwhile
    StopMusicFile();
  }
  std::fprintf(stderr, "story-probe: done\n");
  ShutDownKit();
  return 0;
}
