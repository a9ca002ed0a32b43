// The talk events of the first journey, each spoken to from where the world
// puts its story person: who speaks in which order, and what the scene leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "events/story.h"
#include "tests/support/story_fixture.h"

namespace {

using FirstJourneyTest = StoryTest;

// One row per talk: before sets the scene, then the loop talks ahead and checks the colour string
// of the lines, where the scene ends, the listed vars and the listed cells.
struct TalkCase {
  const char* name;
  // Runs after FreshGame, so whatever it sets besides placing the party is the only difference
  // from a fresh game, such as met_earth_man = 1 or the man from Earth's cell turned to face down.
  // Every row places the party facing its person's cell.
  std::function<void(FirstJourneyTest&)> before;  // state, place and facing
  const char* colours;
  SceneEnd end;
  // Pairs of a var and the value it must hold afterwards. The mine rival's rows show both
  // outcomes: {DoneVar(3), 0} and {17, 0} when he sends the party away, and both are 1 once he has
  // fought.
  std::vector<std::pair<int, int>> vars;
  // Cell states expected after the talk. Rows where the person stays put give an empty list, and
  // rows where one is fought or leaves give that cell as CELL_NONE.
  std::vector<CellState> cells;
};

// clang-format off
const TalkCase kTalks[] = {
    {"the heroine joins after a fight",
     [](FirstJourneyTest& t) { t.PlaceParty(0, 45, 45, DIR_RIGHT); },
     "HE" "EHEHEHEH",
     {0, 45, 45, DIR_RIGHT, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(1), 1}},
     {{0, 46, 45, CELL_NONE}}},
    {"the rival at the mine sends a party away that has not met the man from Earth",
     [](FirstJourneyTest& t) { t.HeroAndHeroine(); t.PlaceParty(0, 205, 28, DIR_DOWN); },
     "W",
     {0, 205, 28, DIR_DOWN, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(3), 0}, {17, 0}},
     {}},
    {"the rival at the mine fights once the man from Earth has spoken",
     [](FirstJourneyTest& t) { t.HeroAndHeroine(); met_earth_man = 1; t.PlaceParty(0, 205, 28, DIR_DOWN); },
     "WEWHWHWEHW" "W" "HEHEHEHH",
     {0, 205, 28, DIR_DOWN, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{DoneVar(3), 1}, {17, 1}},
     {{0, 205, 29, CELL_NONE}}},
    {"the man from Earth turns to a party in column 175 and tells his story",
     [](FirstJourneyTest& t) { t.HeroAndHeroine(); cell_events[0][176][26].b = DIR_DOWN; t.PlaceParty(0, 175, 26, DIR_RIGHT); },
     "WHWHWEHWHWHWHWHWHWHW",
     {0, 175, 26, DIR_RIGHT, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{16, 1}, {DoneVar(7), 0}},
     {{0, 176, 26, CELL_STORY_PERSON, 14, DIR_LEFT}}},
    {"the man from Earth keeps his facing for a party in another column",
     [](FirstJourneyTest& t) { t.HeroAndHeroine(); cell_events[0][176][26].b = DIR_DOWN; t.PlaceParty(0, 176, 27, DIR_UP); },
     "WHWHWEHWHWHWHWHWHWHW",
     {0, 176, 27, DIR_UP, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{16, 1}},
     {}},
    {"the man from Earth says one line once he has told his story",
     [](FirstJourneyTest& t) { t.HeroAndHeroine(); met_earth_man = 1; t.PlaceParty(0, 175, 26, DIR_RIGHT); },
     "W",
     {0, 175, 26, DIR_RIGHT, 0, 0, {kHero, kHeroine, kAbsent, kAbsent}},
     {{16, 1}},
     {}},
    {"the rival on the east road fights and is gone",
     [](FirstJourneyTest& t) { t.WithThief(); t.PlaceParty(0, 114, 140, DIR_RIGHT); },
     "WHWTW" "W" "HTT",
     {0, 114, 140, DIR_RIGHT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(9), 1}},
     {{0, 115, 140, CELL_NONE}}},
    {"the merchant before the egg is taken back",
     [](FirstJourneyTest& t) { t.WithThief(); t.PlaceParty(2, 96, 57, DIR_RIGHT); },
     "W",
     {2, 96, 57, DIR_RIGHT, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(10), 0}},
     {}},
    {"the merchant once the egg is taken back thanks the party and is gone",
     [](FirstJourneyTest& t) { t.WithThief(); event_slots[12].done = 1; coins = 40; t.PlaceParty(2, 96, 57, DIR_RIGHT); },
     "WTW",
     {2, 96, 57, DIR_RIGHT, 0, 40, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(10), 1}},
     {{2, 140, 50, CELL_NONE}, {2, 97, 57, CELL_NONE}}},
    {"the border soldier turns to the party and fights",
     [](FirstJourneyTest& t) { t.WithThief(); t.PlaceParty(2, 89, 25, DIR_DOWN); },
     "W",
     {2, 89, 25, DIR_DOWN, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(11), 1}},
     {{2, 89, 26, CELL_NONE}}},
    {"the egg is taken; a soldier comes up the road and is fought",
     [](FirstJourneyTest& t) { t.WithThief(); t.PlaceParty(2, 140, 51, DIR_UP); },
     "THT" "WT" "T",
     {2, 140, 51, DIR_DOWN, 0, 0, {kHero, kHeroine, kThief, kAbsent}},
     {{DoneVar(12), 1}},
     {{2, 140, 50, CELL_NONE}}},
};
// clang-format on

TEST_F(FirstJourneyTest, TalkEventsPlayInOrderAndLeaveTheirState) {
  // Each row starts from FreshGame, so state from an earlier talk never carries into the next one,
  // and SCOPED_TRACE tags any failure with the row's name.
  for (const TalkCase& c : kTalks) {
    SCOPED_TRACE(c.name);
    FreshGame();
    c.before(*this);
    // Read plays the talk and gathers colours_ and problems_ for the checks below. The talk is
    // started from where before placed the party.
    Read([this] { TalkAhead(); });
    // Any problem recorded while reading fails the row, even when the lines and their colours
    // match.
    EXPECT_EQ(problems_, "");
    EXPECT_EQ(colours_, c.colours);
    ExpectEnd(c.end);
    ExpectVars(c.vars);
    ExpectCells(c.cells);
  }
}

}  // namespace
