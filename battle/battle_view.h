// The battle view: an 800-px panorama of the enemies' ring seen from its
// middle, turned by the player while aiming and swung to each acting enemy.
#pragma once

#include <cstdint>

#include "kit/kit.h"

constexpr double AIM_SPEED = 360.0;  // pixels of panorama per second while aiming
constexpr int32_t ENEMY_TOP = 160;   // the enemies' pictures span y 160..255
constexpr int32_t SIGHT_REACH = 30;  // an enemy is in the sight when |ring offset| < 30

// Keeps a view angle in -300..500: above 500 it loses a turn, below -300 it gains one.
double WrapView(double view);

// For ring place p (-3..4) seen at view angle v: the left edge of the
// enemy's picture, and its distance from the middle of the view (-300..499).
int32_t SpriteLeft(int32_t place, int32_t v);
int32_t RingOffset(int32_t place, int32_t v);
bool InSight(int32_t place, int32_t v);

// Picture f (0 standing, 1 flinch) of an enemy kind.
ImageHandle EnemyImage(int32_t kind, int32_t frame);

// The black backdrop with the standing enemies and their status letters.
// effect 1 or -1 shakes shake_slot (every enemy when negative) sideways;
// highlight_slot is drawn opaque with picture effect / 2.
void DrawBattleView(int32_t view, int32_t shake_slot, int32_t effect, int32_t highlight_slot);

// Lets the player turn the view with left and right until button 1.
void AimView(double* view, int32_t member);
