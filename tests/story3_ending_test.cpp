// The last scene of the game, step 22, played part by part in the real
// world: the revival and the final battle with their music, the aftermath,
// the celebration's crowd, the night and the farewell, the staff roll's
// screens and "THE END" as they show on the screen, and the end of the
// program with code 1. Also: every line of these scenes fits the window.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "events/story3.h"
#include "events/story_text.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/story_route.h"
#include "tests/support/story_sources.h"
#include "tests/support/story_fixture.h"

namespace {

constexpr int kHeartland = 5;

class EndingTest : public StoryTest {
 public:
  // The party as the final assault leaves it: the hero alone in the last
  // corridor, his heart stopped; the others at the level they reached.
  void InTheLastCorridor() {
    for (int m = 0; m < PARTY_SIZE; m++) Member(m, 25);
    for (int m = 1; m < PARTY_SIZE; m++) combatants[m].active = 0;
    combatants[MEMBER_HERO].hp = 0;
    keep_music = 1;
    resistance_arc = 4;
    PlaceParty(INTERIOR_MAP, 220, 90, DIR_UP);
  }
  // From the celebration on nobody is active.
  void AfterTheBattle() {
    for (int m = 0; m < PARTY_SIZE; m++) {
      Member(m, 25);
      combatants[m].active = 0;
    }
    keep_music = 1;
  }
};

constexpr MemberEnd kAt25{1, 25, kFullHp, 200};
constexpr MemberEnd kGone25{0, 25, kFullHp, 200};

bool MusicStopped(const std::string& file) {
  for (const SoundEvent& e : HeadlessSoundLog()) {
    if (e.kind == SoundEvent::kMusicStop && e.file.find(file) != std::string::npos) return true;
  }
  return false;
}

TEST_F(EndingTest, TheHeroIsRevivedAndTheWholePartyFightsTheFinalBattleToItsMusic) {
  InTheLastCorridor();
  Read([] {
    PlayRevival();
    PlayFinalBattle();
    PlayAftermath();
  });
  EXPECT_EQ(problems_, "");
  EXPECT_EQ(colours_,
            "HPHPHP"      // the prince's spirit in the corridor
            "HE" "HT"     // waking beside the heroine; the thief calls
            "M" "H" "S"   // the sorceress rises
            "THEM");      // after the battle
  ExpectEnd({kHeartland, 98, 109, DIR_DOWN, 0, 0, {kAt25, kAt25, kAt25, kAt25}});
  EXPECT_EQ(combatants[MEMBER_HERO].mp, 12) << "the light film's magic points outlast the set-up";
  ExpectCells({{kHeartland, 98, 106, CELL_NONE},
               {kHeartland, 97, 109, CELL_PERSON, 1, DIR_DOWN},
               {kHeartland, 99, 104, CELL_PERSON, 2, DIR_DOWN},
               {kHeartland, 97, 104, CELL_PERSON, 3, DIR_DOWN}});
  EXPECT_TRUE(SoundLogged(SoundEvent::kMusicStart, "data805.dat"));
  EXPECT_TRUE(MusicStopped("data805.dat"));
  EXPECT_EQ(keep_music, 1);
  EXPECT_EQ(event_slots[STEP_SLOT_BASE + 22].done, 0);
}

// The sorceress's figure is taken away for the battle only: she stands
// before her throne while the party speaks, and again for the flash.
TEST_F(EndingTest, TheSorceressFigureReturnsBeforeTheBattle) {
  InTheLastCorridor();
  ReadClosed(PlayRevival);
  const CellEvent& figure = cell_events[kHeartland][98][106];
  EXPECT_EQ(figure.type, CELL_PERSON);
  EXPECT_EQ(figure.a, 10);
  EXPECT_EQ(figure.c, 70) << "her talk text kept";
  EXPECT_EQ(combatants[MEMBER_HERO].max_mp, 12);
  EXPECT_EQ(cell_events[kHeartland][97][109].b, DIR_UP) << "the heroine looks up at her";
}

// ---- the celebration -------------------------------------------------------------------

constexpr int kSquareX1 = 163, kSquareX2 = 176, kSquareY1 = 68, kSquareY2 = 82;
constexpr int kMarkedX1 = 150, kMarkedX2 = 190, kMarkedY1 = 60, kMarkedY2 = 92;
constexpr int kBlockingTile = 8;  // a tree
constexpr int kFreeTile = 0;      // grass

bool InSquare(int x, int y) { return x >= kSquareX1 && x <= kSquareX2 && y >= kSquareY1 && y <= kSquareY2; }

TEST_F(EndingTest, TheCrowdStandsOnlyOnFreeTilesInsideTheSquare) {
  ASSERT_NE(tile_blocks[kBlockingTile], 0);
  ASSERT_EQ(tile_blocks[kFreeTile], 0);
  int persons = 0, free_cells = 0, lowest = 99, highest = -1;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FreshGame();
    AfterTheBattle();
    // Every third cell a tree; records all about, inside the square too.
    for (int x = kMarkedX1; x <= kMarkedX2; x++) {
      for (int y = kMarkedY1; y <= kMarkedY2; y++) {
        tile_map[kHeartland][x][y] = (x + y) % 3 == 0 ? kBlockingTile : kFreeTile;
        cell_events[kHeartland][x][y] = {CELL_SIGN, 0, 0, 9};
      }
    }
    HeadlessSeedRandom(seed);
    ReadClosed(PlayCelebration);
    ExpectEnd({kHeartland, 169, 75, DIR_UP, 0, 0, {kGone25, kGone25, kGone25, kGone25}});
    EXPECT_EQ(tile_map[kHeartland][169][73], 425);
    EXPECT_EQ(tile_map[kHeartland][168][74], 516);
    EXPECT_EQ(tile_map[kHeartland][169][74], 517);
    for (int x = kMarkedX1; x <= kMarkedX2; x++) {
      for (int y = kMarkedY1; y <= kMarkedY2; y++) {
        const CellEvent& cell = cell_events[kHeartland][x][y];
        const std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (x == 162 && y == 78) {
          EXPECT_EQ(cell.type, CELL_NONE) << "the soldier has slipped away";
          continue;
        }
        if (!InSquare(x, y)) {
          EXPECT_EQ(cell.type, CELL_SIGN) << where << " lies outside the square";
          continue;
        }
        const bool blocks = tile_blocks[tile_map[kHeartland][x][y]] != 0;
        free_cells += blocks ? 0 : 1;
        if (cell.type == CELL_NONE) continue;
        ASSERT_EQ(cell.type, CELL_PERSON) << where;
        EXPECT_FALSE(blocks) << where << " shows a person on a blocking tile";
        EXPECT_EQ(cell.b, DIR_UP);
        EXPECT_EQ(cell.c, 9) << "the talk text is left as it was";
        persons++;
        lowest = std::min(lowest, cell.a);
        highest = std::max(highest, cell.a);
      }
    }
  }
  EXPECT_EQ(lowest, 12);
  EXPECT_EQ(highest, 23);
  const double share = static_cast<double>(persons) / free_cells;
  EXPECT_GT(share, 0.18) << "about one free cell in four";
  EXPECT_LT(share, 0.32) << "about one free cell in four";
}

// ---- the night and the farewell ---------------------------------------------------------

TEST_F(EndingTest, TheNightAndTheFarewellLeaveTheirFigures) {
  AfterTheBattle();
  PlaceParty(kHeartland, 169, 75, DIR_DOWN);
  Read([] {
    PlayNight();
    PlayFarewell();
  });
  EXPECT_EQ(problems_, "");
  EXPECT_EQ(colours_,
            "HHHEHE"          // the night
            "W"               // the priest
            "HEHEHTMEHHETE"   // the farewell
            "HEW"             // the hero beside her, the priest
            "HMHTHT");        // after the way of light
  ExpectEnd({kHeartland, 59, 48, DIR_DOWN, 0, 0, {kGone25, kGone25, kGone25, kGone25}});
  // The heroine's figure is gone with the light; the hero stepped up.
  ExpectCells({{INTERIOR_MAP, 25, 30, CELL_PERSON, 0, DIR_DOWN},
               {INTERIOR_MAP, 25, 32, CELL_PERSON, 1, DIR_UP},
               {kHeartland, 57, 46, CELL_PERSON, 3, DIR_DOWN},
               {kHeartland, 61, 46, CELL_PERSON, 2, DIR_DOWN},
               {kHeartland, 59, 49, CELL_PERSON, 0, DIR_UP},
               {kHeartland, 59, 47, CELL_PERSON, 22, DIR_DOWN}});
}

// ---- the staff roll ------------------------------------------------------------------------

struct ScreenSeen {
  int map, x, y;
  int top, bottom;  // the rows of white text over the panel
};

// White text over the panel's middle, where the staff roll writes.
bool PanelText(const uint16_t* screen, int& top, int& bottom) {
  const uint16_t white = Rgb565(255, 255, 255);
  top = bottom = -1;
  for (int y = 150; y < 300; y++) {
    for (int x = 490; x < SCREEN_W; x++) {
      if (screen[y * SCREEN_W + x] != white) continue;
      if (top < 0) top = y;
      bottom = y;
    }
  }
  return top >= 0;
}

TEST_F(EndingTest, TheStaffRollShowsFiveScreensThenTheEndUntilButtonOne) {
  AfterTheBattle();
  PlaceParty(kHeartland, 59, 48, DIR_DOWN);
  std::vector<ScreenSeen> screens;
  bool showing = false, the_end = false;
  const uint32_t limit = timeGetTime() + 5u * 60u * 1000u;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now > limit) {
      in.closing = true;
      return;
    }
    int top, bottom;
    const bool text = PanelText(KitScreenPixels(SCREEN_FRONT), top, bottom);
    if (text && !showing) screens.push_back({map_id, pos_x, pos_y, top, bottom});
    showing = text;
    the_end = the_end || TheEndShows();
    in.bits = the_end ? INPUT_BUTTON1 : 0;
  });
  PlayStaffRoll();
  HeadlessSetInput({});
  ASSERT_LT(timeGetTime(), limit) << "\"THE END\" waited for nothing";
  EXPECT_TRUE(the_end);

  struct Expected {
    int map, x, y;
    int top_from_first;  // the heading's row, against the first screen's
  };
  const Expected expected[] = {{0, 41, 147, 0}, {2, 54, 176, -20}, {2, 54, 176, -30}, {3, 93, 218, -20}, {5, 189, 24, -20}};
  ASSERT_EQ(screens.size(), 5u);
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE("screen " + std::to_string(i + 1));
    EXPECT_EQ(screens[i].map, expected[i].map);
    EXPECT_EQ(screens[i].x, expected[i].x);
    EXPECT_EQ(screens[i].y, expected[i].y);
    EXPECT_EQ(screens[i].top - screens[0].top, expected[i].top_from_first);
  }
  // "STAFF" alone: capitals of the large staff-roll font, not the panel's 18.
  EXPECT_GE(screens[0].bottom - screens[0].top + 1, 18);
  // The name rows below the heading: one on most screens, two on the third.
  EXPECT_GT(screens[1].bottom - screens[1].top, 40);
  EXPECT_GT(screens[2].bottom - screens[2].top, 70);

  EXPECT_TRUE(TheEndShows());
  EXPECT_EQ(CountPixels(SCREEN_FRONT, 480, 0, 640, 480, Rgb565(0, 0, 0)), 160 * 480) << "the panel is covered";
  EXPECT_TRUE(SoundLogged(SoundEvent::kMusicStart, "data806.dat"));
  EXPECT_FALSE(MusicStopped("data806.dat")) << "the staff-roll music plays on";
}

// What the screen and the music were when the program ended.
void ReportTheEnd() {
  std::string music;
  for (const SoundEvent& e : HeadlessSoundLog()) {
    if (e.kind == SoundEvent::kMusicStart) music = e.file;
  }
  std::fprintf(stderr, "the end %s, music %s.\n", TheEndShows() ? "shown" : "missing", music.c_str());
}

using EndingDeathTest = EndingTest;

// With the window closing everything runs through at once, "THE END" too,
// and the program ends with code 1.
TEST_F(EndingDeathTest, TheLastSceneEndsTheProgramWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "fast");
  InTheLastCorridor();
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  EXPECT_EXIT(
      {
        std::atexit(ReportTheEnd);
        RunStepEvent22();
      },
      ::testing::ExitedWithCode(1), "the end shown, music \\./data/data806\\.dat\\.");
  HeadlessSetInput({});
}

// ---- the texts -------------------------------------------------------------------------------

// Every Japanese line of these scenes: full-width letters only, laid out in
// at most four rows of the message window.
TEST(Story3TextTest, EveryLineFitsTheMessageWindow) {
  const std::vector<SourceLine> lines = StoryLinesInSources("story3_");
  for (const SourceLine& l : lines) {
    char out[STORY_TEXT_MAX_BYTES + 1];
    EXPECT_GE(LayOutStoryText(l.text.c_str(), out, sizeof out), 0) << l.file << ": " << l.text;
  }
  EXPECT_GT(lines.size(), 120u);
}

}  // namespace
