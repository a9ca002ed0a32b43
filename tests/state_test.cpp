// The five operations on the shared state and the runtime generator.
#include <gtest/gtest.h>

#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"

namespace {

// Only the five max stats and max_charge are set; max_charge is 99 so the check that it stays 50
// shows ApplyLevelStats does not copy it.
Combatant Row(int hp, int mp, int attack, int defence, int speed) {
  Combatant r{};
  r.max_hp = hp;
  r.max_mp = mp;
  r.attack = attack;
  r.defence = defence;
  r.speed = speed;
  r.max_charge = 99;
  return r;
}

// The member index, the level row and the five stats expected after scaling.
struct LevelCase {
  int member;
  Combatant row;
  int max_hp, max_mp, attack, defence, speed;
};

TEST(ApplyLevelStats, ScalesEachStatByTheMembersGrowthAndRoundsHalvesUp) {
  const LevelCase cases[] = {
      {0, Row(52, 40, 12, 10, 8), 52, 0, 12, 10, 8},      // the hero never has magic
      {3, Row(100, 40, 20, 20, 10), 94, 38, 17, 19, 10},  // 40 x 0.95 = 38.0
      {1, Row(50, 40, 25, 30, 15), 45, 0, 23, 29, 15},    // 23.0, 28.5 -> 29, 14.55 -> 15
      {2, Row(25, 0, 10, 5, 5), 27, 0, 11, 5, 6},         // 27.0, 10.5 -> 11, 4.5 -> 5, 5.5 -> 6
      {3, Combatant{}, 0, 0, 0, 0, 0},                    // level 0: the empty row
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.member);
    // Every other field gets a value unlike the row's, so any field ApplyLevelStats touches by
    // mistake shows as a change.
    Combatant m{};
    m.level = 7;
    m.hp = 33;
    m.mp = 4;
    m.charge = 12;
    m.max_charge = 50;
    m.exp_to_next = 120;
    // Status entries start at 3 so the clearing to 0 can be seen.
    for (int& s : m.status) s = 3;
    m.ApplyLevelStats(c.row, c.member);
    EXPECT_EQ(m.max_hp, c.max_hp);
    EXPECT_EQ(m.max_mp, c.max_mp);
    EXPECT_EQ(m.attack, c.attack);
    EXPECT_EQ(m.defence, c.defence);
    EXPECT_EQ(m.speed, c.speed);
    for (int s : m.status) EXPECT_EQ(s, 0);
    // Nothing else moves: hp and mp are not refilled.
    EXPECT_EQ(m.level, 7);
    EXPECT_EQ(m.hp, 33);
    EXPECT_EQ(m.mp, 4);
    EXPECT_EQ(m.charge, 12);
    EXPECT_EQ(m.max_charge, 50);
    EXPECT_EQ(m.exp_to_next, 120);
  }
}

class ChargeTest : public GameTest {
 protected:
  // The fixture is built with false, and the test starts the kit itself before seeding the random
  // source.
  ChargeTest() : GameTest(false) {}
};

TEST_F(ChargeTest, AddsNPlusZeroOrOneAndCapsAtFifty) {
  ASSERT_EQ(StartKit(), 0);
  struct Case {
    int start, n, low, high;
  } cases[] = {{47, 4, 50, 50}, {10, 0, 10, 11}, {20, 1, 21, 22}, {49, 0, 49, 50}, {50, 1, 50, 50}};
  for (const Case& c : cases) {
    bool saw_low = false, saw_high = false;
    // 64 seeds are tried so that both values of the extra point turn up; where the cap makes low
    // equal high, one outcome sets both flags.
    for (int seed = 0; seed < 64; seed++) {
      HeadlessSeedRandom(seed);
      Combatant m{};
      m.charge = c.start;
      m.AddCharge(c.n);
      ASSERT_GE(m.charge, c.low) << c.start << "+" << c.n;
      ASSERT_LE(m.charge, c.high) << c.start << "+" << c.n;
      saw_low |= m.charge == c.low;
      saw_high |= m.charge == c.high;
    }
    EXPECT_TRUE(saw_low && saw_high) << "both outcomes of the extra point occur";
  }
}

// Coins stop at COINS_MAX, so that a save the game writes always loads.
TEST(Coins, AddUpToTheCapAndStopThere) {
  const struct {
    int start, n, after;
  } cases[] = {{0, 6, 6}, {COINS_MAX - 9, 9, COINS_MAX}, {COINS_MAX - 4, 9, COINS_MAX},
               {COINS_MAX, 9, COINS_MAX}, {COINS_MAX - 5, COINS_MAX, COINS_MAX}};
  for (const auto& c : cases) {
    coins = c.start;
    AddCoins(c.n);
    EXPECT_EQ(coins, c.after) << c.start << " + " << c.n;
  }
  // Coins is shared state and this test has no fixture to reset it, so it is put back for the
  // tests that follow.
  coins = 0;
}

class HelperTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
};

// Slots 0 and 2 both hold helper 5. The first call spends slot 2, whose last use empties it; the
// second finds only slot 0 and takes it from 3 uses to 2.
TEST_F(HelperTest, SpendsTheLastSlotHoldingTheHelperFirst) {
  helper_slots[0] = 5;
  helper_uses[0] = 3;
  helper_slots[2] = 5;
  helper_uses[2] = 1;
  EXPECT_EQ(UseHelper(5), 2);
  EXPECT_EQ(helper_slots[2], 0) << "a used-up slot empties";
  EXPECT_EQ(helper_uses[2], 0);
  EXPECT_EQ(UseHelper(5), 0);
  EXPECT_EQ(helper_uses[0], 2);
  EXPECT_EQ(helper_slots[0], 5);
}

TEST_F(HelperTest, AHelperNoSlotHoldsChangesNothing) {
  helper_slots[1] = 3;
  helper_uses[1] = 4;
  // -1 means no slot holds the helper; slot 1 must be left as it was.
  EXPECT_EQ(UseHelper(7), -1);
  EXPECT_EQ(helper_uses[1], 4);
  EXPECT_EQ(helper_slots[1], 3);
}

class FinishedEventsTest : public ::testing::Test {
 protected:
  // Slot k starts not done and points at map 2, cell (10 + k, 20), where a story person stands
  // with k in its c field.
  void SetUp() override {
    ResetGameState();
    for (int k = 0; k < EVENT_SLOT_COUNT; k++) {
      event_slots[k] = {0, 2, 10 + k, 20};
      cell_events[2][10 + k][20] = {CELL_STORY_PERSON, 4, 2, k};
    }
  }
  // The type of the cell that slot k points at.
  int Type(int k) { return cell_events[2][10 + k][20].type; }
};

TEST_F(FinishedEventsTest, RemoveFinishedEventsClearsTalkAndStepCellsAlike) {
  event_slots[3].done = 1;
  event_slots[STEP_SLOT_BASE + 4].done = 1;
  event_slots[10].done = -1;  // any non-zero done counts here
  RemoveFinishedEvents();
  for (int k = 0; k < EVENT_SLOT_COUNT; k++) {
    // Slot 3 is a talk slot and STEP_SLOT_BASE + 4 a step slot, so both kinds are covered; slot 10
    // shows that a negative done also clears.
    const bool cleared = k == 3 || k == STEP_SLOT_BASE + 4 || k == 10;
    EXPECT_EQ(Type(k), cleared ? CELL_NONE : CELL_STORY_PERSON) << "slot " << k;
  }
  // Cell 13 of the row belongs to slot 3; clearing it changes only its type.
  EXPECT_EQ(cell_events[2][13][20].c, 3) << "a, b and c stay";
}

TEST_F(FinishedEventsTest, RemoveFinishedStepEventsLeavesTalkSlotsAlone) {
  event_slots[3].done = 1;
  event_slots[STEP_SLOT_BASE + 4].done = 1;
  // Only slots from STEP_SLOT_BASE up are looked at, and a negative done is passed over.
  event_slots[STEP_SLOT_BASE + 6].done = -1;  // only a positive done counts here
  RemoveFinishedStepEvents();
  for (int k = 0; k < EVENT_SLOT_COUNT; k++) {
    EXPECT_EQ(Type(k), k == STEP_SLOT_BASE + 4 ? CELL_NONE : CELL_STORY_PERSON) << "slot " << k;
  }
}

TEST_F(FinishedEventsTest, ASlotWithoutAPlaceClearsCellZeroOfMapZero) {
  // Done, but map 0 at (0, 0); that cell of map 0 is what gets cleared.
  event_slots[7] = {1, 0, 0, 0};
  cell_events[0][0][0].type = CELL_SIGN;
  RemoveFinishedEvents();
  EXPECT_EQ(cell_events[0][0][0].type, CELL_NONE);
}

TEST_F(FinishedEventsTest, ASlotPlacedOutsideTheTablesIsLeftAlone) {
  event_slots[7] = {1, 12, 300, -4};  // from a damaged save: must not write outside
  RemoveFinishedEvents();
  RemoveFinishedStepEvents();
  // Slot 7's own cell is untouched, and neither remove function wrote outside the tables.
  EXPECT_EQ(Type(7), CELL_STORY_PERSON);
}

TEST(GameRandom, RunsTheSameSequenceEveryRun) {
  // After a reset the first four values are fixed, and every value stays within 0..32767.
  ResetGameRandom();
  EXPECT_EQ(GameRandom(), 41);
  EXPECT_EQ(GameRandom(), 18467);
  EXPECT_EQ(GameRandom(), 6334);
  EXPECT_EQ(GameRandom(), 26500);
  for (int i = 0; i < 100000; i++) {
    const int v = GameRandom();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

// Each named global is written by name and read back through vars, so a change of layout that
// would move a saved value makes this test fail.
TEST(Vars, NamedPlacesSitAtTheirSavedIndices) {
  ResetGameState();
  coins = 7;
  in_town = 1;
  helper_slots[3] = 9;
  helper_uses[3] = 500;
  keep_music = 1;
  event_slots[49].y = 77;
  EXPECT_EQ(vars[1], 7);
  EXPECT_EQ(vars[20], 1);
  EXPECT_EQ(vars[10], 9);
  EXPECT_EQ(vars[14], 500);
  EXPECT_EQ(vars[31], 1);
  EXPECT_EQ(vars[299], 77);
}

}  // namespace
