// The building blocks every scene of the story is made of: dialogue lines in
// their speakers' colours, actors on map cells, members joining, one-shot
// events, story battles, teleports and pushes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/fades.h"
#include "core/state.h"
#include "kit/kit.h"

// A line carries no name: its colour tells who speaks.
enum class Speaker : uint8_t {
  kHero,         // (255, 192, 192)
  kHeroine,      // (255, 255, 127)
  kThief,        // (160, 255, 255)
  kMage,         // (160, 255, 160)
  kWhite,        // narration, prompts, townspeople, soldiers, the rival, keepers
  kVillain,      // (196, 196, 196): the high commander, classmates, bullies
  kPrince,       // (196, 255, 255): the elder prince
  kSpirit,       // (255, 128, 255): the sorceress, the summoner, the wizard's spirit
  kImperial,     // (192, 192, 192): the messenger and soldiers of the resistance
  kOfficer,      // (127, 127, 127): the officers of the arrest
  kBullyLeader,  // (255, 196, 255)
  kRetainer,     // (255, 196, 196): the old retainer of the prologue
  kKing,         // (255, 128, 128): the king of the prologue
  kCry,          // (255, 127, 127): a woman's cry in the prologue
};
constexpr int SPEAKER_COUNT = 14;

struct SpeakerRgb {
  uint8_t r, g, b;
};
extern const SpeakerRgb speaker_rgb[SPEAKER_COUNT];
PackedColor SpeakerColour(Speaker who);

// A dialogue line: the field, the panel and the window redrawn, the text
// typed from the first row, then the blinking arrow until button 1.
void Say(Speaker who, const char* utf8);
struct Line {
  Speaker who;
  const char* text;  // UTF-8, '\n' ends a row early
};
void Say(std::initializer_list<Line> lines);

// Shows a changed cell, facing or member at once: field, panel, frame shown.
void RedrawField();
// The view turns white at once and fades back to the field.
void Flash();
void PlayEffect(int32_t sound);

// Cells outside the maps are left alone.
void PlaceActor(int32_t map, int32_t x, int32_t y, int32_t sprite, int32_t facing);
void RemoveActor(int32_t map, int32_t x, int32_t y);
// Writes only the facing (b) of a cell: a person or actor turns.
void TurnActor(int32_t map, int32_t x, int32_t y, int32_t facing);

// An actor that scenes hold as an offset from the party's cell.
struct Actor {
  int32_t sprite;
  int32_t dx, dy;
};
// Walks the actor cell by cell, every frame shown; the offset follows.
void Walk(Actor& actor, int32_t dir, int32_t cells);
// Places the actor on its cell (party cell + offset) of the current map.
void Place(const Actor& actor, int32_t facing);
void Remove(const Actor& actor);

// A member joins at the given level: stats of the level, full hp (the mage
// also full mp), exp_to_next as given.
void JoinMember(int32_t member, int32_t level, int32_t exp);
// Sets the slot's done and clears the cells of finished events.
void FinishEvent(int32_t slot);
void StartStoryBattle(int32_t lineup);
// Fade out, move the party (and whatever the scene changes while the view is
// black), fade in.
template <typename WhileDark>
void TeleportParty(int32_t map, int32_t x, int32_t y, int32_t new_facing, WhileDark while_dark) {
  FadeField(FADE_OUT_BLACK);
  map_id = map;
  pos_x = x;
  pos_y = y;
  facing = new_facing;
  while_dark();
  FadeField(FADE_IN_BLACK);
}
// Starts a step in dir that the next frames walk, whatever the cell holds.
void PushParty(int32_t dir);
