// The battle panorama: wrapping the view, where each ring place is drawn and
// when it stands in the sight, the drawing of enemies and their statuses,
// and turning the view while aiming.
#include <gtest/gtest.h>

#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "core/assets.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/battle_fixture.h"

namespace {

TEST(BattleView, TheViewWrapsIntoMinus300To500) {
  const struct {
    double in, out;
  } cases[] = {{503.0, -297.0}, {500.0, 500.0}, {-300.0, -300.0}, {-301.0, 499.0},
               {-320.0, 480.0}, {0.0, 0.0},     {860.0, 60.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(WrapView(c.in), c.out) << c.in;
}

TEST(BattleView, RingPlacesAreDrawnAroundTheViewAndSightedInItsMiddle) {
  const struct {
    int place, view, left, offset;
    bool sighted;
  } cases[] = {
      {0, 0, 192, 0, true},     {1, 0, 292, 100, false}, {-2, 0, -8, -200, false},
      {2, 0, 392, 200, false},  {3, 0, 492, 300, false}, {4, 0, 592, 400, false},
      {-3, 0, 692, -300, false},                          // off the right edge
      {-3, 480, 212, 20, true}, {-3, 471, 221, 29, true}, {-3, 470, 222, 30, false},
      {-3, 500, 192, 0, true},  {0, -29, 221, 29, true},  {0, 30, 162, -30, false},
      {4, -250, 42, -150, false},  {4, 399, 193, 1, true},
      {-3, -400, 292, 100, false},   // an unwrapped angle still lands on the ring
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpriteLeft(c.place, c.view), c.left) << c.place << " at " << c.view;
    EXPECT_EQ(RingOffset(c.place, c.view), c.offset) << c.place << " at " << c.view;
    EXPECT_EQ(InSight(c.place, c.view), c.sighted) << c.place << " at " << c.view;
  }
}

class BattleViewDrawing : public BattleTest {
 protected:
  void PlaceEnemy(int slot, int kind, int place) {
    Combatant& e = combatants[slot];
    e = enemy_templates[kind];
    e.active = 1;
    e.kind = kind;
    e.hp = e.max_hp;
    e.battle_position = place;
  }
  static uint64_t Sprite(int x) { return KitRegionHash(SCREEN_BACK, x, ENEMY_TOP, x + 96, ENEMY_TOP + 96); }
};

TEST_F(BattleViewDrawing, TheHighlightedEnemyShowsThePictureOfHalfTheEffect) {
  PlaceEnemy(5, 3, 0);
  const struct {
    int effect, frame;
  } cases[] = {{0, 0}, {2, 1}, {3, 1}, {-1, 0}};
  for (const auto& c : cases) {
    DrawBattleView(0, 0, c.effect, 5);
    const uint64_t drawn = Sprite(192);
    DrawRectangle(0, 0, 480, 480, PackColor(0, 0, 0), 1);
    DrawImageAt(192, ENEMY_TOP, EnemyImage(3, c.frame), 0);
    EXPECT_EQ(drawn, Sprite(192)) << "effect " << c.effect;
  }
}

TEST_F(BattleViewDrawing, FallenAndUnusedSlotsAreNotDrawn) {
  PlaceEnemy(4, 3, 0);
  PlaceEnemy(6, 3, 1);
  combatants[4].hp = 0;   // fallen, still in use
  combatants[6].active = 0;
  DrawBattleView(0, 0, 0, 0);
  const uint16_t black = Rgb565(0, 0, 0);
  EXPECT_EQ(CountPixels(SCREEN_BACK, 0, 0, 480, 480, black), 480 * 480);
}

TEST_F(BattleViewDrawing, StatusLettersStandRightToLeftInTheirColours) {
  PlaceEnemy(4, 14, 0);
  combatants[4].status[STATUS_GUARD] = 1;
  combatants[4].status[STATUS_POISON] = 1;
  DrawBattleView(0, 0, 0, 0);
  const uint16_t cyan = Rgb565(128, 255, 255), pink = Rgb565(255, 128, 128);
  // "守" at x + 78, "毒" at x + 60 (x = 192), both on the line at y 260.
  EXPECT_GT(CountPixels(SCREEN_BACK, 270, 258, 288, 280, cyan), 10);
  EXPECT_EQ(CountPixels(SCREEN_BACK, 270, 258, 288, 280, pink), 0);
  EXPECT_GT(CountPixels(SCREEN_BACK, 252, 258, 270, 280, pink), 10);
  EXPECT_EQ(CountPixels(SCREEN_BACK, 200, 258, 252, 280, pink) + CountPixels(SCREEN_BACK, 200, 258, 252, 280, cyan), 0);
}

TEST_F(BattleViewDrawing, AimingTurnsAt360PixelsASecondAndWrapsUntilButton1) {
  PlaceEnemy(4, 3, 0);
  // Button 1 still held from the menu, then right for a while, then button 1.
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) {
    if (now < 50) in.bits = INPUT_BUTTON1;
    else if (now < 550) in.bits = INPUT_RIGHT;
    else if (now >= 600) in.bits = INPUT_BUTTON1;
  });
  HeadlessSetClockMs(0);
  double view = 400.0;
  AimView(&view, MEMBER_HERO);
  // About half a second of turning: 180 px on from 400 wraps to about -220.
  EXPECT_GT(view, -240.0);
  EXPECT_LT(view, -200.0);
  EXPECT_GT(CountPixels(SCREEN_FRONT, 225, 120, 255, 150, Rgb565(255, 70, 60)), 20) << "the sight";
}

TEST_F(BattleViewDrawing, ABlindMemberAimsAtABlackViewWithTheSight) {
  PlaceEnemy(4, 3, 0);
  combatants[MEMBER_HERO].status[STATUS_BLIND] = 2;
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= 100) in.bits = INPUT_BUTTON1;
  });
  double view = 0.0;
  AimView(&view, MEMBER_HERO);
  EXPECT_EQ(CountPixels(SCREEN_FRONT, 192, ENEMY_TOP, 288, ENEMY_TOP + 96, Rgb565(0, 0, 0)), 96 * 96);
  EXPECT_GT(CountPixels(SCREEN_FRONT, 225, 120, 255, 150, Rgb565(255, 70, 60)), 20);
}

}  // namespace
