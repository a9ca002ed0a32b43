// Step 22 as a whole, and its close: the staff roll over five places of the
// world with the staff-roll music, "THE END" on a black screen until button
// 1, and the end of the program.
#include "core/fades.h"
#include "core/field_view.h"
#include "core/party_panel.h"
#include "core/music_and_quit.h"
#include "core/state.h"
#include "events/story3.h"
#include "kit/kit.h"

namespace {

// The two people of the credits.
constexpr const char* kFirstCredit = "K.Mizuno";
constexpr const char* kSecondCredit = "T.Arisawa";

struct RollText {
  int32_t y;
  const char* text;  // ASCII
};
struct RollScreen {
  int32_t map, x, y;
  RollText texts[3];
  int32_t wait_ms;
};

constexpr int32_t ROLL_X = 490;  // over the party panel

// clang-format off
constexpr RollScreen kScreens[] = {
    {0, 41, 147, {{220, "STAFF"}, {0, nullptr}, {0, nullptr}}, 7000},
    {2, 54, 176, {{200, "PROGRAM"}, {230, kSecondCredit}, {0, nullptr}}, 10000},
    {2, 54, 176, {{190, "GRAPHIC"}, {220, kFirstCredit}, {250, kSecondCredit}}, 10000},
    {3, 93, 218, {{200, "BGM"}, {230, kSecondCredit}, {0, nullptr}}, 10000},
    {5, 189, 24, {{200, "STORY"}, {230, kSecondCredit}, {0, nullptr}}, 10000},
};
// clang-format on

void ShowScreen(const RollScreen& screen, PackedColor white) {
  map_id = screen.map;
  pos_x = screen.x;
  pos_y = screen.y;
  FadeField(FADE_IN_BLACK);
  DrawField();
  DrawStatusPanel();
  ResizeTextFont(FONT_SIZE_STAFF_ROLL);
  for (const RollText& t : screen.texts) {
    if (t.text != nullptr) DrawTextAt(ROLL_X, t.y, t.text, white, 0);
  }
  PresentFrame();
  WaitMilliseconds(screen.wait_ms);
  FadeField(FADE_OUT_BLACK);
}

}  // namespace

void PlayStaffRoll() {
  const PackedColor white = PackColor(255, 255, 255);
  StartMusicFile("./data/data806.dat", PLAY_LOOP);
  FadeField(FADE_OUT_BLACK);
  for (const RollScreen& screen : kScreens) ShowScreen(screen, white);
  DrawRectangle(0, 0, SCREEN_W, SCREEN_H, PackColor(0, 0, 0), 1);
  ResizeTextFont(FONT_SIZE_STAFF_ROLL);
  DrawTextAt(250, 220, "THE END", white, 0);
  PresentFrame();
  // No wait for a release first: a button held as the words come ends it.
  while (PumpWindowMessages() == 0 && (ReadInputBits(INPUT_KEYS_AND_PAD1) & INPUT_BUTTON1) == 0) {
  }
}

void RunStepEvent22() {
  PlayRevival();
  PlayFinalBattle();
  PlayAftermath();
  PlayCelebration();
  PlayNight();
  PlayFarewell();
  PlayStaffRoll();
  QuitGame();
}
