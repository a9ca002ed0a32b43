// The step events from the north pass to the border, each entered from where
// the world lets the party come: who speaks, where the party is left, what the
// scene writes, and the gates that send the party back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/state.h"
#include "events/story.h"
#include "kit/kit.h"
#include "tests/support/story_fixture.h"

namespace {

using StepEventTest = StoryTest;

// One row of the step table: the setup to run after FreshGame, the step taken, and everything the
// scene must leave behind.
struct StepCase {
  const char* name;
  std::function<void(StepEventTest&)> before;  // state and the cell the step starts from
  int dir;                                      // the step onto the event's cell
  // Compared whole with colours_; the adjacent literals join into one string, so their grouping
  // only aids reading.
  const char* colours;
  // Checked by ExpectEnd: map, x, y, facing, two numbers, then the four party slots; the 12 in
  // event 2's row matches the coins its setup sets.
  SceneEnd end;
  // Pairs of var index and value for ExpectVars; DoneVar(STEP_SLOT_BASE + id) is checked for most
  // events, and rows expecting 0 there include the bridge, which the second test replays.
  std::vector<std::pair<int, int>> vars;
  // Each entry names a map, x, y and the cell type ExpectCells must find there.
  std::vector<CellState> cells;
  const char* themes;   // music[] playing afterwards
  const char* effects;  // sound effects played
};

// clang-format off
const StepCase kSteps[] = {
    {"0: the thief's ambush throws the party one cell back",
     [](StepEventTest& t) { t.HeroAndHeroine(); t.PlaceParty(0, 120, 35, DIR_UP); t.PlayTheme(MUSIC_FIELD); },
     DIR_UP, "TH" "THETHT" "HT" "TWT" "EH",
     {0, 120, 35, DIR_UP, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 0), 1}},
     {{0, 120, 34, CELL_NONE}},
     "f", "06 06"},
    {"1: the elder prince hears of the pair; the party is set down in the south",
     [](StepEventTest& t) { t.HeroAndHeroine(); t.PlaceParty(0, 132, 90, DIR_LEFT); t.PlayTheme(MUSIC_FIELD); },
     DIR_LEFT, "WPWPWPWPWPWPW" "EH",
     {0, 40, 130, DIR_LEFT, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 1), 0}},
     {},
     "f", ""},
    {"2: the thief comes back, done with the knife, and joins",
     [](StepEventTest& t) { t.HeroAndHeroine(); coins = 12; t.PlaceParty(0, 81, 140, DIR_RIGHT); },
     DIR_RIGHT, "HEH" "T" "THT" "THTEHEHTH" "THTETH",
     {0, 79, 141, DIR_UP, 0, 12, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 2), 1}},
     {{0, 82, 140, CELL_NONE}},
     "", "06"},
    {"4: the valley gate sends the party back east while the rival holds the mine",
     [](StepEventTest& t) { t.HeroAndHeroine(); t.PlaceParty(0, 151, 90, DIR_LEFT); },
     DIR_LEFT, "H",
     {0, 151, 90, DIR_RIGHT, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 4), 0}},
     {},
     "", ""},
    {"4: once the rival is beaten the gate lets the party by",
     [](StepEventTest& t) { t.HeroAndHeroine(); mine_rival_beaten = 1; t.PlaceParty(0, 151, 90, DIR_LEFT); },
     DIR_LEFT, "",
     {0, 150, 90, DIR_LEFT, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 4), 0}},
     {},
     "", ""},
    {"5: the trap field flashes once",
     [](StepEventTest& t) { t.WithThief(); t.PlaceParty(0, 99, 140, DIR_RIGHT); },
     DIR_RIGHT, "THTHT" "THTEHT",
     {0, 100, 140, DIR_RIGHT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 5), 1}},
     {{0, 100, 140, CELL_NONE}},
     "", ""},
    {"8: the thief's home, first seen: the dying man, then a push down",
     [](StepEventTest& t) { t.WithThief(); t.PlaceParty(0, 131, 130, DIR_UP); },
     DIR_UP, "TWTWETWTWWTHTHTETH",
     {0, 131, 130, DIR_DOWN, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{19, 1}, {DoneVar(STEP_SLOT_BASE + 8), 0}},
     {},
     "", ""},
    {"8: the thief's home, seen before: one line and a push down",
     [](StepEventTest& t) { t.WithThief(); thief_arc = 2; t.PlaceParty(0, 131, 130, DIR_UP); },
     DIR_UP, "T",
     {0, 131, 130, DIR_DOWN, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{19, 2}},
     {},
     "", ""},
    {"7: the east gate sends the party back west before the home is seen",
     [](StepEventTest& t) { t.WithThief(); t.PlaceParty(0, 143, 140, DIR_RIGHT); },
     DIR_RIGHT, "T",
     {0, 143, 140, DIR_LEFT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{19, 0}, {DoneVar(STEP_SLOT_BASE + 7), 0}},
     {},
     "", ""},
    {"7: after the home the thief tells of the empire and the gate is gone",
     [](StepEventTest& t) { t.WithThief(); thief_arc = 1; t.PlaceParty(0, 143, 140, DIR_RIGHT); },
     DIR_RIGHT, "THTHTTTHEH",
     {0, 144, 140, DIR_RIGHT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{19, 2}, {DoneVar(STEP_SLOT_BASE + 7), 1}},
     {{0, 144, 140, CELL_NONE}},
     "", ""},
    {"6: the council at the border, entered from the fort's town",
     [](StepEventTest& t) { t.WithThief(); in_town = 1; t.PlaceParty(0, 171, 140, DIR_RIGHT); t.PlayTheme(MUSIC_TOWN); },
     DIR_RIGHT, "WVVWVWVV",
     {2, 89, 16, DIR_RIGHT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(STEP_SLOT_BASE + 6), 0}},
     {},
     "f", ""},
    {"6: the council restarts a field theme that was playing",
     [](StepEventTest& t) { t.WithThief(); t.PlaceParty(0, 171, 140, DIR_RIGHT); t.PlayTheme(MUSIC_FIELD); },
     DIR_RIGHT, "WVVWVWVV",
     {2, 89, 16, DIR_RIGHT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {},
     {},
     "f", ""},
};
// clang-format on

TEST_F(StepEventTest, StepEventsPlayInOrderAndLeaveTheirState) {
  // FreshGame before each case keeps the vars, cells and themes one case sets from leaking into
  // the next.
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.name);
    FreshGame();
    // The setup leaves the party one cell short of the event; for example, event 0 stands at (120,
    // 35), steps up onto (120, 34), and ends back at (120, 35) with that cell expected to be
    // CELL_NONE.
    c.before(*this);
    // StepInto runs inside Read, which fills problems_ and colours_ for the checks below.
    Read([&] { StepInto(c.dir); });
    EXPECT_EQ(problems_, "");
    EXPECT_EQ(colours_, c.colours);
    ExpectEnd(c.end);
    ExpectVars(c.vars);
    ExpectCells(c.cells);
    EXPECT_EQ(ThemesPlaying(), c.themes);
    EXPECT_EQ(EffectsPlayed(), c.effects);
    // Even scenes that set the party down on map 2 must hand control back to the field.
    EXPECT_EQ(scene, SCENE_FIELD);
  }
}

// The old bridge never finishes: a second step onto it plays the council again
// and sets the party down in the south again.
TEST_F(StepEventTest, TheOldBridgePlaysAgainAtEveryStep) {
  HeroAndHeroine();
  // Two passes, and the second must match the first exactly.
  for (int time = 0; time < 2; time++) {
    SCOPED_TRACE("step " + std::to_string(time + 1));
    // No FreshGame runs between passes, so colours_ is cleared by hand and every other effect of
    // the first pass stays.
    colours_.clear();
    // The party is set back at (132, 90), since the first pass left it at (40, 130).
    PlaceParty(0, 132, 90, DIR_LEFT);
    Read([this] { StepInto(DIR_LEFT); });
    EXPECT_EQ(colours_, "WPWPWPWPWPWPW" "EH");
    EXPECT_EQ(pos_x, 40);
    EXPECT_EQ(pos_y, 130);
    // The cell one left of the start is still a step event after each pass.
    EXPECT_EQ(cell_events[0][131][90].type, CELL_STEP_EVENT);
  }
}

// Ids without a scene of their own, and ids beyond the table, change nothing.
TEST_F(StepEventTest, InertIdsDoNothing) {
  // No FreshGame here: the state is the fixture's own, plus the heroine as a member.
  Member(MEMBER_HEROINE, 1);
  PlaceParty(0, 120, 35, DIR_UP);
  // Kept so the end check can show that no id changed the encounter count.
  const int before_steps = encounter_steps;
  // Besides 3 and 9, the ids include 23, 255 and -1, which probe past both ends of the table.
  for (const int id : {3, 9, 23, 255, -1}) {
    SCOPED_TRACE("step " + std::to_string(id));
    Read([id] { RunStepEvent(id); });
    EXPECT_EQ(colours_, "");
    ExpectCells({});
    EXPECT_EQ(scene, SCENE_FIELD);
  }
  // The same probe for person events, with ids 0, 2, 4 and 8 given no scene of their own.
  for (const int id : {0, 2, 4, 8, 23, -1}) {
    SCOPED_TRACE("talk " + std::to_string(id));
    Read([id] { RunPersonEvent(id); });
    EXPECT_EQ(colours_, "");
    ExpectCells({});
  }
  EXPECT_EQ(encounter_steps, before_steps);
  EXPECT_EQ(menus_seen_, 0);
  // The party is left exactly where it was placed, still facing up, with only the hero and the
  // heroine.
  ExpectEnd({0, 120, 35, DIR_UP, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}});
}

// Scenes write cells beside the party. With the party at a map's edge those
// cells lie outside the map: nothing is written there, nor anywhere else.
TEST_F(StepEventTest, WritesBesideThePartyStayInsideTheMap) {
  // Each case sets the party on a border cell (an x or y of 0, 1, 254 or 255) and runs a scene
  // that writes beside it.
  const struct {
    const char* name;
    int map, x, y, dir;
    std::function<void()> scene;
    std::vector<CellState> cells;
  } kCases[] = {
      {"the heroine turns right of the party", 0, 255, 10, DIR_RIGHT, [] { RunPersonEvent(1); },
       {{0, 46, 45, CELL_NONE}}},
      {"the border soldier turns below the party", 2, 30, 255, DIR_DOWN, [] { RunPersonEvent(11); },
       {{2, 89, 26, CELL_NONE}}},
      {"the egg's soldier stands two below the party", 2, 30, 254, DIR_UP, [] { RunPersonEvent(12); },
       {{2, 140, 50, CELL_NONE}}},
      {"the thief drops from above the party", 0, 120, 1, DIR_UP, [] { RunStepEvent(0); }, {}},
      {"the thief joins left of the party", 0, 1, 0, DIR_RIGHT, [] { RunStepEvent(2); },
       {{0, 82, 140, CELL_NONE}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case gets the thief through WithThief, including the one whose scene has him join.
    FreshGame();
    WithThief();
    PlaceParty(c.map, c.x, c.y, c.dir);
    Read(c.scene);
    // Only the scene's own fixed cells may change, such as (46, 45) on map 0 for the heroine; for
    // the thief's drop the list is empty, so no cell may change at all.
    ExpectCells(c.cells);
  }
}

}  // namespace
