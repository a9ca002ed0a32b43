// The party panel, the message window and the fades, checked on the screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/assets.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/state.h"
#include "kit/kit.h"
#include "tests/support/field_fixture.h"

namespace {

const uint16_t kStatusRed = Rgb565(255, 128, 128);
const uint16_t kAbsentBlue = Rgb565(0, 0, 96);

using PanelTest = FieldTest;

// Slot 2 is marked inactive but given a level and a poison status, so the check proves an absent
// member's 160 x 100 band (x 480 to 640, y 200 to 300, the third member's place) shows neither and
// is blue throughout, while the first member's band is not.
TEST_F(PanelTest, AnAbsentMemberIsAPlainDarkBlueBand) {
  combatants[2].active = 0;
  combatants[2].level = 9;
  combatants[2].status[STATUS_POISON] = 1;
  DrawStatusPanel();
  EXPECT_EQ(CountPixels(SCREEN_BACK, 480, 200, 640, 300, kAbsentBlue), 160 * 100);
  EXPECT_LT(CountPixels(SCREEN_BACK, 480, 0, 640, 100, kAbsentBlue), 160 * 100);
}

// Each status letter sits 18 px left of the one before it, starting at x 612: poison first at 612,
// paralysis next at 594.
TEST_F(PanelTest, StatusLettersStandRightToLeftAndHideTheLevel) {
  Combatant& hero = combatants[0];
  hero.status[STATUS_POISON] = 1;
  hero.status[STATUS_PARALYSIS] = 2;
  DrawStatusPanel();
  EXPECT_GT(CountPixels(SCREEN_BACK, 612, 10, 630, 28, kStatusRed), 5) << "毒 at x 612";
  EXPECT_GT(CountPixels(SCREEN_BACK, 594, 10, 612, 28, kStatusRed), 5) << "痺 at x 594";
  // The name plate is cut to its left 70 pixels: what lies right of it is the band.
  const uint64_t with_letters = KitRegionHash(SCREEN_BACK, 555, 10, 594, 26);
  // Only the bare band image is drawn here, so matching hashes over x 555 to 594 show that neither
  // the level nor the name plate reaches that strip.
  ClearDrawTarget();
  DrawImageAt(480, 0, img_panel_band, 0);
  EXPECT_EQ(KitRegionHash(SCREEN_BACK, 555, 10, 594, 26), with_letters);
}

// The ones digit fills the 8 x 14 cell at x 300 to 308, and each higher digit sits 10 px further
// left. A cell counts as drawn when fewer than all 112 of its pixels are black. For example, 1234
// fills the cells at k 0 to 3 (x 300, 290, 280, 270) and leaves k 4 empty.
TEST_F(PanelTest, NumbersGrowLeftFromTheOnesDigitAndNegativesShowZero) {
  const struct {
    int value;
    int digits;
  } cases[] = {{0, 1}, {7, 1}, {10, 2}, {999, 3}, {1234, 4}, {-5, 1}};
  for (const auto& c : cases) {
    ClearDrawTarget();
    DrawNumber(300, 100, c.value);
    for (int k = 0; k < 5; k++) {
      const bool drawn = CountPixels(SCREEN_BACK, 300 - 10 * k, 100, 308 - 10 * k, 114, 0) < 8 * 14;
      EXPECT_EQ(drawn, k < c.digits) << c.value << " digit " << k;
    }
  }
  // Over x 260 to 310, -5 must give the same pixels as 0.
  ClearDrawTarget();
  DrawNumber(300, 100, -5);
  const uint64_t negative = KitRegionHash(SCREEN_BACK, 260, 100, 310, 114);
  ClearDrawTarget();
  DrawNumber(300, 100, 0);
  EXPECT_EQ(KitRegionHash(SCREEN_BACK, 260, 100, 310, 114), negative);
}

// The icon drawn is icons[2] at slot 2's place, even though the slot holds 3.
TEST_F(PanelTest, HelperIconsKeepTheirSlotPlaces) {
  helper_slots[2] = 3;
  DrawStatusPanel();
  const uint64_t slot2 = KitRegionHash(SCREEN_BACK, 560, 410, 592, 442);
  ClearDrawTarget();
  DrawImageAt(560, 410, icons[2], 0);
  EXPECT_EQ(KitRegionHash(SCREEN_BACK, 560, 410, 592, 442), slot2);
}

using MessageTest = FieldTest;

// Letters start at x 20 and step 20 px, so the 22nd lands at 20 + 21 * 20 = 440. The 23rd wraps to
// x 20 of the row at y 385.
TEST_F(MessageTest, LettersStand20PxApartIn25PxRows) {
  // 23 letters: 22 in row 0, the 23rd at the start of row 1.
  std::string text;
  for (int i = 0; i < 23; i++) text += "■";
  ClearDrawTarget();
  ShowMessage(Sjis(text.c_str()), MSG_INSTANT, 0, PackColor(255, 255, 255));
  const uint16_t white = Rgb565(255, 255, 255);
  EXPECT_GT(CountPixels(SCREEN_BACK, 20, 360, 38, 378, white), 100) << "first letter";
  EXPECT_GT(CountPixels(SCREEN_BACK, 440, 360, 458, 378, white), 100) << "22nd letter";
  EXPECT_GT(CountPixels(SCREEN_BACK, 20, 385, 38, 403, white), 100) << "23rd letter";
  // The second place of row 1 stays empty, so only one letter wrapped.
  EXPECT_EQ(CountPixels(SCREEN_BACK, 40, 385, 60, 403, white), 0);
}

// 22 letters take 22 * 60 = 1320 ms, or 22 * 30 = 660 ms with the button held; each upper bound
// leaves 100 ms for the window's own ticks.
TEST_F(MessageTest, TypingTakes60MsALetterOr30WhileButton1IsHeld) {
  const char* row = Sjis("あいうえおかきくけこさしすせそたちつてとなに");  // 22 letters
  const struct {
    bool held;
    uint32_t low, high;
  } cases[] = {{false, 1320, 1420}, {true, 660, 760}};
  for (const auto& c : cases) {
    // The window shows at the first tick (16.7 ms); the button is pressed after
    // that, while the letters are typed, and let go at 700 ms (mode 0 waits
    // for the release before it returns).
    const bool held = c.held;
    HeadlessSetInput([held](uint32_t now, int64_t, HeadlessInput& in) {
      in.bits = held && now >= 17 && now < 700 ? INPUT_BUTTON1 : 0;
    });
    // Setting the clock to 0 before each case makes timeGetTime afterwards the message's whole
    // duration.
    HeadlessSetClockMs(0);
    HeadlessSetPollStepMs(0);
    ShowMessage(row, MSG_NO_WAIT, 0, PackColor(255, 255, 255));
    EXPECT_GE(timeGetTime(), c.low);
    EXPECT_LE(timeGetTime(), c.high);
  }
}

// MSG_INSTANT draws only on the back screen; the front must keep the frame presented just before.
TEST_F(MessageTest, InstantModeLeavesTheVisibleScreenAlone) {
  PresentFrame();
  const uint64_t front = KitScreenHash(SCREEN_FRONT);
  ShowMessage(Sjis("テスト"), MSG_INSTANT, 2, PackColor(255, 255, 255));
  EXPECT_EQ(KitScreenHash(SCREEN_FRONT), front);
  EXPECT_NE(KitScreenHash(SCREEN_BACK), front);
}

// The closing flag is set on every poll, so a key-wait message must return within 100 ms instead
// of blocking.
TEST_F(MessageTest, AClosedWindowMessageReturnsAtOnce) {
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  HeadlessSetClockMs(0);
  ShowMessage(Sjis("まってください"), MSG_WAIT_KEY, 0, PackColor(255, 255, 255));
  EXPECT_LT(timeGetTime(), 100u);
}

using FadeTest = FieldTest;

// The panel strip (x 480 to 640) on the front must equal what the back held before the fade; only
// the 480 x 480 view changes.
TEST_F(FadeTest, FadesCoverTheViewButNeverThePanel) {
  const struct {
    int dir;
    uint16_t view;  // what a view pixel ends as
  } cases[] = {{FADE_OUT_BLACK, Rgb565(0, 0, 0)}, {FADE_OUT_WHITE, Rgb565(255, 255, 255)}};
  for (const auto& c : cases) {
    DrawField();
    DrawStatusPanel();
    const uint64_t panel = KitRegionHash(SCREEN_BACK, 480, 0, 640, 480);
    FadeField(c.dir);
    EXPECT_EQ(KitRegionHash(SCREEN_FRONT, 480, 0, 640, 480), panel);
    // The last picture covers the field at just below full opacity.
    int covered = 0;
    for (int y = 0; y < 480; y++) {
      for (int x = 0; x < 480; x++) {
        const int p = KitPixel(SCREEN_FRONT, x, y);
        // RGB565 unpacked as r 5 bits, g 6 bits, b 5 bits, so g's tolerance of 4 matches r and b's
        // tolerance of 2.
        const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        const int tr = c.view >> 11, tg = (c.view >> 5) & 63, tb = c.view & 31;
        covered += std::abs(r - tr) <= 2 && std::abs(g - tg) <= 4 && std::abs(b - tb) <= 2;
      }
    }
    EXPECT_EQ(covered, 480 * 480);
  }
}

// Esc is held from the start: the fade presents exactly one picture and leaves frame_seconds at 0.
TEST_F(FadeTest, EscEndsAFadeAfterItsFirstPicture) {
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.keys[SCAN_ESC] = true; });
  const int before = HeadlessPresentCount();
  FadeField(FADE_OUT_BLACK);
  EXPECT_EQ(HeadlessPresentCount() - before, 1);
  EXPECT_EQ(frame_seconds, 0.0);
}

TEST_F(FadeTest, AFadeLastsAbout0_73Seconds) {
  HeadlessSetClockMs(0);
  FadeField(FADE_IN_BLACK);
  EXPECT_GE(timeGetTime(), 730u);
  EXPECT_LE(timeGetTime(), 800u);
}

}  // namespace
