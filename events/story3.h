// The end of the story: the resistance in the capital's underground, the
// final assault on the castle, and the last scene of the game, from the
// hero's revival through the final battle, the celebration, the night and
// the farewell to the staff roll and the end of the program.
// RunPersonEvent and RunStepEvent call the three entries by id; the parts of
// step 22 are declared too, so that each can be played on its own.
#pragma once

#include <cstdint>

// ---- talk events (story persons) ----------------------------------------------
void RunTalkEvent21();  // the resistance leader: the plan, the news and the night at the inn, the final assault
void RunTalkEvent22();  // the underground guard in the tunnel to the castle's north side

// ---- step events (step cells) ----------------------------------------------------
// The last corridor: the revival, the final battle, the ending and the staff
// roll; the program ends with code 1.
[[noreturn]] void RunStepEvent22();

// ---- the scenes behind these entries ----------------------------------------------
// Talk 21 at stage 4, answered "はい": the six scenes of the final assault,
// which leave the hero alone in the last corridor of the interiors map.
void PlayFinalAssault();

// Step 22, in the order RunStepEvent22 plays them.
void PlayRevival();      // the elder prince's spirit; the hero wakes in the throne room
void PlayFinalBattle();  // the whole party against the sorceress unbound, with its own music
void PlayAftermath();    // the four members' lines over the fallen sorceress
void PlayCelebration();  // the capital's square, filled with a crowd drawn at random
void PlayNight();        // the inn room: the hero and the heroine on the last night
void PlayFarewell();     // the shrine east of Selen: the heroine's way home
void PlayStaffRoll();    // five screens over the world, then "THE END" until button 1

constexpr int32_t FONT_SIZE_STAFF_ROLL = 28;

// ---- cell writes of these scenes -------------------------------------------------
// Every write to the grid goes through these; a cell beyond the tables is
// left alone.
namespace story3 {
bool OnGrid(int32_t map, int32_t x, int32_t y);
void SetTile(int32_t map, int32_t x, int32_t y, int32_t tile);
// A person with a talk text: type, sprite, facing and text written.
void PlacePerson(int32_t map, int32_t x, int32_t y, int32_t sprite, int32_t facing, int32_t text);
// Only the sprite (a) of a cell: a figure turns into another.
void SetSprite(int32_t map, int32_t x, int32_t y, int32_t sprite);
// A figure removed earlier shows again with the sprite, facing and text it had.
void ShowAgain(int32_t map, int32_t x, int32_t y);
// Where a cell leads (a, b, c), its type untouched: a warp re-aimed.
void AimCell(int32_t map, int32_t x, int32_t y, int32_t to_map, int32_t to_x, int32_t to_y);
}  // namespace story3
