// The prologue of a new game: the castle, the classroom and the school roof on
// map 1, then the forest of map 0 where the hero is left alone.
#include <gtest/gtest.h>

#include "core/state.h"
#include "kit/kit.h"
#include "events/story.h"
#include "tests/support/story_fixture.h"

namespace {

class PrologueTest : public StoryTest {
 protected:
  void ExpectNewGame() {
    ExpectEnd({0, 33, 50, DIR_RIGHT, 0, 0,
               {{1, 1, 52, 200}, {0, 1, 0, 200}, {0, 1, 0, 200}, {0, 1, 0, 200}}});
    for (int i = 0; i < PARTY_SIZE; i++) EXPECT_EQ(combatants[i].max_charge, CHARGE_MAX);
    EXPECT_GE(encounter_steps, 30);
    EXPECT_LE(encounter_steps, 50);
    // The classmates and the heroine stay in the classroom, the figures on
    // the roof; the heroine of the forest walks off the view.
    ExpectCells({
        {1, 8, 7, CELL_PERSON, 8, DIR_RIGHT},  {1, 7, 7, CELL_PERSON, 8, DIR_DOWN},
        {1, 6, 8, CELL_PERSON, 8, DIR_LEFT},   {1, 9, 9, CELL_PERSON, 1, DIR_UP},
        {1, 21, 9, CELL_PERSON, 5, DIR_LEFT},  {1, 23, 8, CELL_PERSON, 8, DIR_UP},
        {1, 25, 9, CELL_PERSON, 5, DIR_LEFT},  {1, 22, 10, CELL_PERSON, 1, DIR_DOWN},
    });
    EXPECT_EQ(ThemesPlaying(), "");
    EXPECT_EQ(EffectsPlayed(), "");
  }
};

// Castle: cry, sorceress, commander, king, ...; then the retainer and the
// prince; the classroom; the roof with the summoner's voice; the forest.
constexpr char kPrologueColours[] =
    "CSVKVWV" "RPRWR" "WPVSVSP"
    "W" "VVVVVB" "EHE" "VV" "VHV"
    "VHVHVB" "B" "HS" "HSHSHS" "E" "HE"
    "HEHWEHEH" "HH";

TEST_F(PrologueTest, ReadLineByLineItEndsInTheForest) {
  // Whose place and which members the lines are shown with.
  std::vector<std::string> seen;
  probe_ = [&](int line) {
    const int absent_bands = CountPixels(SCREEN_FRONT, 480, 0, 640, 400, Rgb565(0, 0, 96));
    if (line == 0 || line == 19 || line == 26 || line == 34 || line == 52 || line == 61) {
      seen.push_back(std::to_string(map_id) + " " + std::to_string(pos_x) + "," + std::to_string(pos_y) +
                     " hero " + std::to_string(combatants[0].active) + " empty bands " +
                     std::to_string(absent_bands / (160 * 100)));
    }
  };
  Read(PlayPrologue);
  EXPECT_EQ(problems_, "");
  EXPECT_EQ(colours_, kPrologueColours);
  EXPECT_EQ(colours_.size(), 62u);
  const std::vector<std::string> expected = {
      "1 40,33 hero 0 empty bands 4",  // the castle
      "1 8,9 hero 0 empty bands 4",    // the classroom before the hero comes
      "1 8,9 hero 1 empty bands 3",    // the hero at his seat
      "1 22,11 hero 1 empty bands 3",  // the roof
      "0 33,50 hero 1 empty bands 3",  // the forest
      "0 33,50 hero 1 empty bands 3",  // the last line
  };
  EXPECT_EQ(seen, expected);
  ExpectNewGame();
}

TEST_F(PrologueTest, AClosingWindowRunsItThroughToTheSameNewGame) {
  ReadClosed(PlayPrologue);
  ExpectNewGame();
}

}  // namespace
