// Walking the field: directions, blocking, steps, warps with their town
// music, doors, the random-battle countdown and the debug keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/assets.h"
#include "core/field_view.h"
#include "core/scene.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/kit.h"
#include "tests/support/field_fixture.h"

namespace {

TEST(FieldView, WalkFramesFollowTheSineOfTheOffset) {
  const struct {
    double p;
    int frame;
  } cases[] = {{0, 0},     {4.18, 0},  {4.20, 1},   {13.82, 1}, {13.84, 0}, {22.19, 0},
               {22.21, -1}, {31.83, -1}, {31.85, 0}, {32.0, 0},  {10, 1},    {25, -1}};
  // Frame 1 holds from about 4.2 to 13.83, frame -1 from about 22.2 to 31.84, and frame 0
  // everywhere else. An offset of 32 gives the same frame as 0.
  for (const auto& c : cases) EXPECT_EQ(WalkFrame(c.p), c.frame) << c.p;
}

TEST(FieldView, CharacterFramesLieInTheirBlocks) {
  const struct {
    int ch, facing, frame, index;
  } cases[] = {
      {0, DIR_DOWN, 0, 37},         // the panel's picture of member 0
      {3, DIR_DOWN, 0, 46},         // ... and of member 3
      {0, DIR_UP, -1, 0},           {5, DIR_LEFT, 1, 3 * 18 + 15 + 2},
      {6, DIR_UP, 0, 72 + 1},       // the lower four rows
      {12, DIR_UP, 0, 144 + 1},     // the second sheet
      {23, DIR_LEFT, 1, 144 + 72 + 54 + 15 + 2},
  };
  for (const auto& c : cases) {
    // The cases fit sheet * 144 + (lower four rows ? 72 : 0) + facing row * 18 + (member % 6) * 3
    // + frame + 1. Here the sheet is member / 12, the lower block is member % 12 >= 6, and up,
    // down and left are rows 0, 2 and 3. For member 5, left, frame 1: 54 + 15 + 2 = 71.
    EXPECT_EQ(CharFrameIndex(c.ch, c.facing, c.frame), c.index) << c.ch << "/" << c.facing;
  }
}

using IdleFrameTest = FieldTest;

TEST_F(IdleFrameTest, BeyondTheMapsEdgeIsABlankCellThatBlocks) {
  // The bottom-left corner of the map.
  pos_x = 0;
  pos_y = 255;
  DrawField();
  // The party's cell is drawn at (224, 224), so the off-map area is the columns left of x 224 and
  // the rows below y 256.
  EXPECT_EQ(CountPixels(SCREEN_BACK, 0, 0, 224, 480, 0), 224 * 480) << "nothing left of the edge";
  EXPECT_EQ(CountPixels(SCREEN_BACK, 224, 256, 480, 480, 0), 256 * 224) << "nothing below it";
  const int bits[] = {INPUT_LEFT, INPUT_DOWN};
  for (int b : bits) {
    scene = SCENE_FIELD;
    Hold(b);
    RunFieldFrame();
    // Off-map cells block, so no step starts.
    EXPECT_EQ(scene, SCENE_FIELD) << b;
  }
  Hold(INPUT_BUTTON1);
  RunFieldFrame();  // talking to nothing beyond the edge
  // Both calls take a map, then x, then y. An out-of-range x gives OFF_MAP_TILE; map 9 and y 256
  // give an empty event.
  EXPECT_EQ(TileAt(0, -1, 3), OFF_MAP_TILE);
  EXPECT_EQ(CellAt(9, 3, 256).type, CELL_NONE);
}

TEST_F(IdleFrameTest, LeftBeatsDownBeatsRightBeatsUp) {
  const struct {
    int bits, facing;
  } cases[] = {
      {INPUT_UP, DIR_UP},
      {INPUT_UP | INPUT_RIGHT, DIR_RIGHT},
      {INPUT_RIGHT | INPUT_DOWN, DIR_DOWN},
      {INPUT_UP | INPUT_LEFT, DIR_LEFT},
      {INPUT_UP | INPUT_RIGHT | INPUT_DOWN | INPUT_LEFT, DIR_LEFT},
      {INPUT_DOWN | INPUT_LEFT, DIR_LEFT},
  };
  for (const auto& c : cases) {
    // facing -1 and offset 5.0 make both the turn and the offset reset visible.
    facing = -1;
    scene = SCENE_FIELD;
    step_offset = 5.0;
    Hold(c.bits);
    RunFieldFrame();
    EXPECT_EQ(facing, c.facing) << c.bits;
    EXPECT_EQ(scene, SCENE_STEP) << c.bits;
    // Each accepted press starts a step from offset 0.
    EXPECT_EQ(step_offset, 0.0);
  }
}

TEST_F(IdleFrameTest, BlockedDirectionsOnlyTurnTheParty) {
  // The fixture stands the party at (100, 100) on map 0.
  tile_map[0][99][100] = kWallTile;                      // left: a wall
  cell_events[0][101][100] = {CELL_PERSON, 5, 0, 0};     // right: a person
  cell_events[0][100][101] = {CELL_STORY_PERSON, 6, 0, 3};  // below: a story person
  cell_events[0][100][99] = {CELL_SIGN, 0, 0, 4};        // above: a sign on free ground
  const struct {
    int bits, facing, scene;
  } cases[] = {{INPUT_LEFT, DIR_LEFT, SCENE_FIELD},
               {INPUT_RIGHT, DIR_RIGHT, SCENE_FIELD},
               {INPUT_DOWN, DIR_DOWN, SCENE_FIELD},
               {INPUT_UP, DIR_UP, SCENE_STEP}};
  for (const auto& c : cases) {
    scene = SCENE_FIELD;
    Hold(c.bits);
    RunFieldFrame();
    EXPECT_EQ(facing, c.facing);
    // The wall, person and story person only turn the party; the sign does not block, so walking
    // up starts a step.
    EXPECT_EQ(scene, c.scene) << c.bits;
  }
}

TEST_F(IdleFrameTest, F6HoldsTheCountdownAndF4WritesAScreenshot) {
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) {
    in.keys[SCAN_F6] = true;
    in.keys[SCAN_F4] = true;
  });
  encounter_steps = 3;
  RunFieldFrame();
  // F6 sets the countdown to 200, whatever its value before.
  EXPECT_EQ(encounter_steps, 200);
  // F4 writes cap.bmp into the current folder; only its "BM" tag is checked.
  std::ifstream shot("cap.bmp", std::ios::binary);
  char magic[2] = {};
  shot.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(IdleFrameTest, AHealingSpotFillsEveryMembersHitPointsButNotMagic) {
  cell_events[0][100][99] = {CELL_HEAL, 0, 0, 0};
  for (int i = 0; i < PARTY_SIZE; i++) {
    combatants[i].max_hp = 50 + i;
    combatants[i].hp = 1;
    combatants[i].max_mp = 9;
    combatants[i].mp = 2;
  }
  // An inactive member is still healed.
  combatants[2].active = 0;
  // Button 1 until the message has begun, then a press to close it.
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) {
    // The early press triggers the spot. The press after 3 s closes its message so RunFieldFrame
    // returns.
    if (now < 20 || (now > 3000 && now < 3100)) in.bits = INPUT_BUTTON1;
  });
  HeadlessSetClockMs(0);
  RunFieldFrame();
  for (int i = 0; i < PARTY_SIZE; i++) {
    EXPECT_EQ(combatants[i].hp, 50 + i) << "absent members too";
    EXPECT_EQ(combatants[i].mp, 2);
  }
}

// A person shows its own entry of the text table and nothing else, however
// far the story has come; entries 88..99 are empty and show an empty window.
TEST_F(IdleFrameTest, ATalkShowsOnlyThePersonsTableTextWhateverTheStoryHasReached) {
  const uint64_t empty = WindowRowsFor("");
  for (int done : {0, 1}) {
    // Every story flag is set to the same value, first all unset, then all set.
    for (int k = 0; k < EVENT_SLOT_COUNT; k++) event_slots[k].done = done;
    for (int c = 0; c < 100; c++) {
      SCOPED_TRACE("talk text " + std::to_string(c) + ", story flags " + std::to_string(done));
      // The person stands above the party with its text index in c; the party faces up so the talk
      // reaches it.
      cell_events[0][100][99] = {CELL_PERSON, 12, DIR_DOWN, c};
      facing = DIR_UP;
      const uint64_t own = WindowRowsFor(talk_texts[c]);
      EXPECT_EQ(own == empty, c >= 88);
      // What talking draws must match what the table entry alone draws.
      EXPECT_EQ(WindowRowsOnTalking(), own);
    }
  }
}

TEST_F(IdleFrameTest, IndoorsButton2OnlySaysSavingIsNotPossibleHere) {
  map_id = INTERIOR_MAP;
  bool menu_seen = false, arrow_seen = false;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now < 10) in.bits = INPUT_BUTTON2;
    if (now > 3000 && now < 3100) in.bits = INPUT_BUTTON1;
    // The menu colour, and the red arrow in the bottom-right corner, are sampled on every input
    // poll.
    menu_seen |= CountPixels(SCREEN_FRONT, 250, 210, 268, 255, Rgb565(255, 255, 128)) > 0;
    arrow_seen |= CountPixels(SCREEN_FRONT, 440, 450, 458, 468, Rgb565(255, 0, 0)) > 0;
  });
  HeadlessSetClockMs(0);
  RunFieldFrame();
  EXPECT_TRUE(arrow_seen) << "the message waits for a press";
  EXPECT_FALSE(menu_seen) << "no save prompt indoors";
  // The clock passed 3 s, so the frame returned only after the closing press.
  EXPECT_GE(timeGetTime(), 3000u);
}

TEST_F(IdleFrameTest, StatusPagesShowEachPresentMemberInTurn) {
  // Member 2 is made present, so a second status page exists.
  combatants[2].active = 1;
  combatants[2].attack = 23;
  uint64_t portrait_seen[2] = {};
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    // Presses at 0, 2 s and 4 s open page one, move to page two, then close.
    const bool pressed = now < 10 || (now >= 2000 && now < 2100) || (now >= 4000 && now < 4100);
    if (pressed) in.bits = INPUT_BUTTON4;
    // What the first page shows at 1 s, the second at 3 s.
    if (now >= 1000 && now < 2000 && portrait_seen[0] == 0) {
      portrait_seen[0] = KitRegionHash(SCREEN_FRONT, 20, 360, 116, 456);
    }
    if (now >= 3000 && now < 4000 && portrait_seen[1] == 0) {
      portrait_seen[1] = KitRegionHash(SCREEN_FRONT, 20, 360, 116, 456);
    }
  });
  HeadlessSetClockMs(0);
  RunFieldFrame();
  EXPECT_GE(timeGetTime(), 4000u) << "one press and release a page";
  for (int page = 0; page < 2; page++) {
    ClearDrawTarget();
    // The expected portraits are pictures 0 and 4 of enemy sheet 3, drawn on a cleared back screen
    // and hashed over the same region.
    DrawImageAt(20, 360, enemy_images[3][2 * (page == 0 ? 0 : 2)], 0);
    EXPECT_EQ(KitRegionHash(SCREEN_BACK, 20, 360, 116, 456), portrait_seen[page]) << page;
  }
}

using StepFrameTest = FieldTest;

TEST_F(StepFrameTest, AStepTakesElevenFramesAt60HzAndTwelveAt16Ms) {
  const struct {
    double seconds;
    int frames;
  } cases[] = {{1.0 / 60, 11}, {0.016, 12}, {0.017, 11}, {1.0, 1}};
  for (const auto& c : cases) {
    pos_x = pos_y = 100;
    facing = DIR_RIGHT;
    step_offset = 0.0;
    scene = SCENE_STEP;
    // The argument is seconds per frame; the result is how many frames the step took. A one-second
    // frame still ends in a single step of one cell.
    EXPECT_EQ(WalkOneStep(c.seconds), c.frames) << c.seconds;
    EXPECT_EQ(pos_x, 101);
    EXPECT_EQ(scene, SCENE_FIELD);
  }
}

TEST_F(StepFrameTest, CountedStepsBringABattleAndANewCountdown) {
  // Esc held makes the battle return at its first gauge pass.
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.keys[SCAN_ESC] = true; });
  encounter_steps = 0;
  facing = DIR_DOWN;
  step_offset = 0.0;
  scene = SCENE_STEP;
  WalkOneStep(0.05);
  // When the countdown reaches 0, the next step brings the battle and restarts the countdown
  // between 40 and 70.
  EXPECT_GE(encounter_steps, 40);
  EXPECT_LE(encounter_steps, 70);
  const int before = encounter_steps;
  scene = SCENE_STEP;
  step_offset = 0.0;
  WalkOneStep(0.05);
  EXPECT_EQ(encounter_steps, before - 1);
  // Indoors the countdown is left as it was.
  map_id = INTERIOR_MAP;  // no battles indoors
  scene = SCENE_STEP;
  step_offset = 0.0;
  WalkOneStep(0.05);
  EXPECT_EQ(encounter_steps, before - 1);
}

// Warps and the town music: the rules apply in their order.
TEST_F(StepFrameTest, WarpsMoveThePartyAndKeepTheTownMusicRules) {
  const struct {
    const char* name;
    int in_town, from_tile, to_map, below_tile, beside_tile, at_entry;
    int in_town_after;
    const char* started;  // theme started, "" for none
    bool town_stopped;
  } cases[] = {
      {"into an interior", 0, 0, INTERIOR_MAP, 0, 0, 0, 1, "", false},
      {"from a gate tile", 1, 630, 0, 0, 0, 0, 1, "", false},
      {"into a town", 0, 0, 0, 0, 0, 0, 1, "data802.dat", false},
      {"into a town under a roof edge", 0, 0, 0, 804, 0, 0, 1, "", false},
      {"out at the entry", 1, 0, 0, 0, 0, 1, 0, "data801.dat", true},
      {"out beside a gate", 1, 0, 0, 0, 630, 0, 0, "data801.dat", true},
      {"about the town", 1, 0, 0, 0, 0, 0, 1, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is re-run for each case so no state carries over; ShutDownKit at the end of the loop
    // pairs with it.
    FieldTest::SetUp();
    in_town = c.in_town;
    // The stored entry matches the warp target (150, 160) only in the "at the entry" case;
    // otherwise it is (3, 3).
    town_entry_x = c.at_entry ? 150 : 3;
    town_entry_y = c.at_entry ? 160 : 3;
    tile_map[0][100][99] = c.from_tile;
    cell_events[0][100][99] = {CELL_WARP, c.to_map, 150, 160};
    // These are the tile below the target and the tile to its right.
    tile_map[c.to_map][150][161] = c.below_tile;
    tile_map[c.to_map][151][160] = c.beside_tile;
    HeadlessClearSoundLog();
    facing = DIR_UP;
    step_offset = 0.0;
    scene = SCENE_STEP;
    WalkOneStep(0.05);
    EXPECT_EQ(map_id, c.to_map);
    EXPECT_EQ(pos_x * 1000 + pos_y, 150160);
    EXPECT_EQ(in_town, c.in_town_after);
    // Entering a town from outside records the warp cell (100, 99) as its entry.
    if (c.in_town == 0) {
      EXPECT_EQ(town_entry_x * 1000 + town_entry_y, 100099) << "the warp cell is the entry";
    }
    EXPECT_EQ(SoundLogged(SoundEvent::kPlay, "data802.dat"), std::string(c.started) == "data802.dat");
    EXPECT_EQ(SoundLogged(SoundEvent::kPlay, "data801.dat"), std::string(c.started) == "data801.dat");
    // The town theme stops when the party leaves town, and on any warp into the interior map.
    EXPECT_EQ(SoundLogged(SoundEvent::kStop, "data802.dat"), c.town_stopped || c.to_map == INTERIOR_MAP);
    ShutDownKit();
  }
}

// Warp targets come from the data. Only the maps with files hold places: a
// warp onto any other map, or off a map's cells, leaves the party on it.
TEST_F(StepFrameTest, AWarpLeadsOnlyOntoTheMapsWithFiles) {
  const struct {
    int map, x, y;
    bool moves;
  } cases[] = {
      {MAP_FILE_COUNT - 1, 150, 160, true}, {MAP_FILE_COUNT, 150, 160, false},
      {MAP_COUNT - 1, 150, 160, false},     {-1, 150, 160, false},
      {0, MAP_SIZE, 160, false},            {0, 150, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    FieldTest::SetUp();
    cell_events[0][100][99] = {CELL_WARP, c.map, c.x, c.y};
    facing = DIR_UP;
    step_offset = 0.0;
    scene = SCENE_STEP;
    WalkOneStep(0.05);
    if (c.moves) {
      // map * 1000000 + x * 1000 + y packs the whole place into one number.
      EXPECT_EQ(map_id * 1000000 + pos_x * 1000 + pos_y, c.map * 1000000 + c.x * 1000 + c.y);
    } else {
      // A refused warp leaves the party on the warp cell: map 0 at (100, 99).
      EXPECT_EQ(map_id * 1000000 + pos_x * 1000 + pos_y, 100099);
    }
    ShutDownKit();
  }
}

TEST_F(StepFrameTest, DoorsLeadIntoTheirInteriorsAndAimTheExitsBack) {
  const struct {
    int kind, b, c;
    int map, x, y;
  } cases[] = {
      {BUILDING_HOUSE, 40, 50, INTERIOR_MAP, 40, 50},
      {BUILDING_WIDE_HOUSE, 41, 52, INTERIOR_MAP, 41, 52},
      {BUILDING_INN, 9, 9, INTERIOR_MAP, 27, 33},
      {BUILDING_SHOP, 2, 7, INTERIOR_MAP, 12, 34},
      {BUILDING_CLOSED, 0, 0, 0, 100, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    FieldTest::SetUp();
    cell_events[0][100][99] = {CELL_DOOR, c.kind, c.b, c.c};
    HeadlessClearSoundLog();
    facing = DIR_UP;
    step_offset = 0.0;
    scene = SCENE_STEP;
    WalkOneStep(0.05);
    // Inns and shops lead to fixed cells, (27, 33) and (12, 34). Houses use the door's b and c. A
    // closed house leaves the party on its door cell.
    EXPECT_EQ(map_id * 1000000 + pos_x * 1000 + pos_y, c.map * 1000000 + c.x * 1000 + c.y);
    // Even the closed house stops the music.
    EXPECT_TRUE(SoundLogged(SoundEvent::kStop, "data801.dat")) << "entering stops the music";
    if (c.kind == BUILDING_CLOSED) continue;
    EXPECT_EQ(in_town, 1);
    EXPECT_EQ(town_entry_x * 1000 + town_entry_y, 100099);
    // The exit back is one cell below the arrival for an inn or shop, and the arrival cell itself
    // for a house. It leads to map 0 at (100, 99), packed as 100099.
    const CellEvent back = c.kind == BUILDING_INN   ? cell_events[1][27][34]
                           : c.kind == BUILDING_SHOP ? cell_events[1][12][35]
                                                     : cell_events[1][c.x][c.y];
    EXPECT_EQ(back.a * 1000000 + back.b * 1000 + back.c, 100099);
    if (c.kind == BUILDING_SHOP) {
      // A shop door fills the shop's helper list from its b and c.
      EXPECT_EQ(shop_helpers[0], 2);
      EXPECT_EQ(shop_helpers[1], 7);
    }
    ShutDownKit();
  }
}

}  // namespace
