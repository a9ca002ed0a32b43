// A member's attack, and the pieces other commands share with it: the
// target under the sight, the swing, the defeated enemy's flight off the view.
#pragma once

#include <cstdint>

// The last standing enemy slot in the sight at view angle v, or NO_TARGET.
int32_t ChooseSightTarget(int32_t v);
// The swing picture sliding over the view with the line at row 0; the target
// (or NO_TARGET) flinches from the moment the blade passes the middle.
// paced: the frames are also held by PaceFrame.
void PlaySwing(int32_t target, const char* line, bool paced);
// A defeated enemy spins off the view, shrinking, at rate units of time a
// second, with "%sを倒した！"; then 800 ms.
void PlayDefeatFlyOff(int32_t enemy, double rate);
// When the struck enemy is down: the striker's charge bonus and the fly-off.
void DefeatEnemy(int32_t member, int32_t enemy);
// The picture after a blow or a spell: the line at row 0, then the target
// (or NO_TARGET) loses d with the damage line at row 1, or the miss line;
// a second later a defeated target flies off.
void StrikeAndShowIt(int32_t v, int32_t member, int32_t target, int32_t d);
// "通常攻撃": aim, swing, strike the enemy in the sight.
void PerformAttack(int32_t member);
