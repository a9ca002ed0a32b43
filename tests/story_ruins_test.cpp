// The ruins of map 2: the voice on the way in, and the capture that breaks the
// party up and leaves the heroine alone in the prison camp.
#include <gtest/gtest.h>

#include <string>

#include "core/assets.h"
#include "core/state.h"
#include "events/story.h"
#include "kit/kit.h"
#include "tests/support/story_fixture.h"

namespace {

class RuinsTest : public StoryTest {
 public:
  // The three of the first journey, with coins and two helpers.
  void PartyAtTheRuins() {
    Member(MEMBER_HERO, 6);
    Member(MEMBER_HEROINE, 5);
    Member(MEMBER_THIEF, 7);
    combatants[MEMBER_HEROINE].hp = 3;
    for (int i = 0; i < 3; i++) combatants[i].exp_to_next = 120 + i;
    coins = 87;
    helper_slots[0] = 1;
    helper_uses[0] = 2;
    helper_slots[1] = 5;
    helper_uses[1] = 4;
    helper_slots[3] = 0;
    PlayTheme(MUSIC_FIELD);
  }
};

constexpr char kCaptureColours[] =
    "H" "SHSHSH" "P" "TPHPHEPHP"              // the plaza, the prince comes
    "H" "S" "E" "H" "E" "TEHSHSE"              // the fight is over; the blow
    "P" "WP"                                   // she is gone
    "EE"                                       // falling to Earth
    "EVBVBV" "EBEB"                            // the school roof
    "S" "ESESESESESES"                         // the wizard's spirit
    "E";                                       // the prison camp

TEST_F(RuinsTest, TheVoiceSpeaksOnceOnTheWayIn) {
  PartyAtTheRuins();
  PlaceParty(2, 180, 77, DIR_UP);
  Read([this] { StepInto(DIR_UP); });
  EXPECT_EQ(colours_, "TEHEHSH");
  EXPECT_EQ(vars[DoneVar(STEP_SLOT_BASE + 10)], 1);
  ExpectCells({{2, 180, 76, CELL_NONE}});
  EXPECT_EQ(pos_y, 76);

  // Its slot done, the scene is over for good, like the thief's ambush.
  for (const int id : {10, 0}) {
    SCOPED_TRACE("step " + std::to_string(id));
    colours_.clear();
    event_slots[STEP_SLOT_BASE + id].done = 1;
    Read([id] { RunStepEvent(id); });
    EXPECT_EQ(colours_, "");
    ExpectCells({});
  }
}

TEST_F(RuinsTest, TheCaptureLeavesTheHeroineAloneInThePrisonCamp) {
  PartyAtTheRuins();
  PlaceParty(2, 180, 85, DIR_UP);
  std::vector<std::string> places;
  probe_ = [&](int line) {
    if (line == 0 || line == 7 || line == 17 || line == 32 || line == 36 || line == 57) {
      places.push_back(std::to_string(map_id) + " " + std::to_string(pos_x) + "," + std::to_string(pos_y) +
                       " members " + std::to_string(combatants[0].active) +
                       std::to_string(combatants[1].active) + std::to_string(combatants[2].active));
    }
  };
  Read([this] { StepInto(DIR_UP); });
  EXPECT_EQ(problems_, "");
  EXPECT_EQ(colours_, kCaptureColours);
  EXPECT_EQ(colours_.size(), 58u);
  const std::vector<std::string> expected = {
      "2 180,84 members 111",   // on the step cell
      "2 180,94 members 111",   // on the plaza
      "2 180,94 members 000",   // after the fight the figures alone show the party
      "0 160,230 members 010",  // falling through the void
      "1 22,11 members 010",    // the school roof on Earth
      "2 14,104 members 010",   // the prison camp
  };
  EXPECT_EQ(places, expected);

  ExpectEnd({2, 14, 104, DIR_DOWN, 1, 0,
             {{0, 6, kFullHp, 120}, {1, 5, kFullHp, 121}, {0, 7, kFullHp, 122}, {0, 1, 0, 200}}});
  // The slots are emptied; their uses are kept.
  for (int j = 0; j < 3; j++) EXPECT_EQ(helper_slots[j], 0) << "slot " << j;
  EXPECT_EQ(helper_uses[0], 2);
  EXPECT_EQ(helper_uses[1], 4);
  EXPECT_EQ(vars[DoneVar(STEP_SLOT_BASE + 11)], 0);
  // Left on the plaza: the struck-down hero, the thief over him, the prince
  // and a soldier at the view's edge.
  ExpectCells({
      {2, 182, 94, CELL_PERSON, 6, DIR_UP},
      {2, 182, 92, CELL_PERSON, 2, DIR_DOWN},
      {2, 187, 94, CELL_PERSON, 7, DIR_LEFT},
      {2, 187, 93, CELL_PERSON, 18, DIR_DOWN},
  });
  EXPECT_EQ(ThemesPlaying(), "t");
  EXPECT_EQ(EffectsPlayed(), "12 18");
  EXPECT_EQ(cell_events[2][180][84].type, CELL_STEP_EVENT);  // it never finishes
}

// The school roof of map 1 loses every record the capture finds there, also
// those the prologue left.
TEST_F(RuinsTest, TheCaptureClearsTheSchoolRoof) {
  PartyAtTheRuins();
  for (int x = 14; x <= 30; x++) {
    for (int y = 0; y <= 19; y++) cell_events[1][x][y] = {CELL_SIGN, 0, 0, 3};
  }
  PlaceParty(2, 180, 85, DIR_UP);
  ReadClosed([this] { StepInto(DIR_UP); });
  for (int x = 14; x <= 30; x++) {
    for (int y = 0; y <= 19; y++) {
      const bool inside = x >= 15 && x <= 29 && y <= 18;
      ASSERT_EQ(cell_events[1][x][y].type, inside ? CELL_NONE : CELL_SIGN) << x << "," << y;
    }
  }
  ExpectEnd({2, 14, 104, DIR_DOWN, 1, 0,
             {{0, 6, kFullHp, 120}, {1, 5, kFullHp, 121}, {0, 7, kFullHp, 122}, {0, 1, 0, 200}}});
}

}  // namespace
