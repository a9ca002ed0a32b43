// Writing and reading ./data/save.dat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/load_error.h"
#include "core/save_file.h"
#include "core/state.h"
#include "tests/support/game_fixture.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SaveFileTest : public ::testing::Test {
 protected:
  SaveFileTest() : dir_(false) {}
  void SetUp() override {
    ResetGameState();
    for (int l = 1; l <= MAX_LEVEL; l++) {
      level_stats[l].max_hp = 40 + 10 * l;
      level_stats[l].attack = 5 + l;
      level_stats[l].defence = 4 + l;
      level_stats[l].speed = 10;
    }
    // Places that the map events gave this run.
    event_slots[12] = {0, 0, 40, 41};
    cell_events[0][40][41] = {CELL_STORY_PERSON, 5, 2, 12};
    event_slots[STEP_SLOT_BASE + 3] = {0, 2, 50, 51};
    cell_events[2][50][51] = {CELL_STEP_EVENT, 3, 0, 0};
  }
  void PlaySomeGame() {
    map_id = 2;
    pos_x = 100;
    pos_y = 120;
    facing = DIR_LEFT;
    for (int i = 0; i < PARTY_SIZE; i++) {
      Combatant& m = combatants[i];
      m = {};
      m.active = i != 2;
      m.level = 3 + i;
      m.hp = 70 + i;
      m.mp = i;
      m.charge = 10 * i;
      m.exp_to_next = 250 - i;
    }
    combatants[0].hp = 999;  // above max_hp: kept as saved
    coins = 345;
    helper_slots[1] = 12;
    helper_uses[1] = 4;
    slide_dir = 3;
    event_slots[12].done = 1;
    event_slots[STEP_SLOT_BASE + 3].done = 1;
  }
  // The save as a list of lines.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadAll("data/save.dat"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  void WriteLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    dir_.WriteFile("data/save.dat", text);
  }
  ScratchDir dir_;
};

TEST_F(SaveFileTest, WritesThe327LinesInTheirOrder) {
  PlaySomeGame();
  ASSERT_TRUE(WriteSave()) << load_error;
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 327u);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[2], "120");
  EXPECT_EQ(lines[3] + lines[4] + lines[5], "13999");  // member 0: active, level, hp
  EXPECT_EQ(lines[8], "250");                          // member 0: exp_to_next
  EXPECT_EQ(lines[15], "0");                           // member 2 is absent
  EXPECT_EQ(lines[28], "345");                         // line 29: coins
  EXPECT_EQ(lines[175], "1") << "line 176 holds the done of talk event 12";
  EXPECT_EQ(lines[177], "40") << "slot places are written too";
  EXPECT_FALSE(std::ifstream("data/save.dat.tmp").good()) << "no temporary file is left";
}

TEST_F(SaveFileTest, ARoundTripGivesBackTheGameAndTheSameBytes) {
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  const std::string first = ReadAll("data/save.dat");
  const std::vector<int32_t> saved_vars(vars, vars + VAR_COUNT);

  ResetGameState();
  SetUp();
  ASSERT_TRUE(ReadSave()) << load_error;
  EXPECT_EQ(map_id, 2);
  EXPECT_EQ(pos_x, 100);
  EXPECT_EQ(pos_y, 120);
  EXPECT_EQ(facing, DIR_UP) << "facing is not saved";
  EXPECT_EQ(combatants[0].hp, 999) << "hp is not limited to max_hp";
  EXPECT_EQ(combatants[3].level, 6);
  EXPECT_EQ(combatants[3].max_hp, static_cast<int>(100 * 0.94 + 0.5)) << "level 6 stats, scaled";
  EXPECT_EQ(combatants[1].attack, static_cast<int>(9 * 0.92 + 0.5));
  EXPECT_EQ(combatants[2].exp_to_next, 248);
  EXPECT_EQ(std::vector<int32_t>(vars, vars + VAR_COUNT), saved_vars);
  EXPECT_EQ(cell_events[0][40][41].type, CELL_NONE) << "the finished story person is gone";
  EXPECT_EQ(cell_events[2][50][51].type, CELL_NONE) << "so is the finished step event";

  ASSERT_TRUE(WriteSave());
  EXPECT_EQ(ReadAll("data/save.dat"), first);
}

TEST_F(SaveFileTest, EventPlacesComeFromTheMapEventsNotTheFile) {
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  std::vector<std::string> lines = Lines();
  lines[128] = "3";  // slot 0: map, x, y on lines 129 to 131
  lines[129] = "7";
  lines[130] = "9";
  lines[176] = "5";  // slot 12's map
  WriteLines(lines);
  ResetGameState();
  SetUp();
  ASSERT_TRUE(ReadSave()) << load_error;
  EXPECT_EQ(event_slots[0].map, 0);
  EXPECT_EQ(event_slots[0].x, 0);
  EXPECT_EQ(event_slots[12].map, 0);
  EXPECT_EQ(event_slots[12].x, 40);
  EXPECT_EQ(event_slots[12].done, 1);
}

TEST_F(SaveFileTest, ADamagedSaveLoadsNothingAndSaysWhy) {
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  const std::vector<std::string> good = Lines();
  const struct {
    int line;  // from 1; 0 cuts the file after line `cut`
    const char* value;
    int cut;
    const char* message;
  } cases[] = {
      {0, "", 27, "ends after 27 of its 327 numbers"},
      {0, "", 0, "ends after 0 of its 327 numbers"},
      {1, "6", 0, "line 1: map 6 is outside 0..5"},
      {2, "7", 0, "line 2: position 7 is outside 8..247"},
      {3, "248", 0, "line 3: position 248 is outside 8..247"},
      {4, "2", 0, "line 4: member 0 active 2 is outside 0..1"},
      {11, "31", 0, "line 11: member 1 level 31 is outside 1..30"},
      {23, "0", 0, "line 23: member 3 level 0 is outside 1..30"},
      {34, "12", 0, "line 34: shop helper 12 is outside 0..11"},
      {36, "13", 0, "line 36: helper number 13 is outside 0..12"},
      {54, "4", 0, "line 54: sliding floor direction 4 is outside 0..3"},
      {100, "12x", 0, "line 100: \"12x\" is not a number"},
      {328, "5", 0, "line 328: more than 327 numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> lines = good;
    if (c.line == 0) {
      lines.resize(c.cut);
    } else if (c.line > 327) {
      lines.push_back(c.value);
    } else {
      lines[c.line - 1] = c.value;
    }
    WriteLines(lines);
    const std::string before = ReadAll("data/save.dat");
    ResetGameState();
    SetUp();
    map_id = 4;
    coins = 17;
    EXPECT_FALSE(ReadSave());
    EXPECT_NE(std::string(load_error).find(c.message), std::string::npos) << load_error;
    EXPECT_EQ(map_id, 4) << "nothing was loaded";
    EXPECT_EQ(coins, 17);
    EXPECT_EQ(cell_events[0][40][41].type, CELL_STORY_PERSON);
    EXPECT_EQ(ReadAll("data/save.dat"), before) << "the file is left as it is";
  }
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldSave) {
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  const std::string old = ReadAll("data/save.dat");
  ASSERT_EQ(mkdir("data/save.dat.tmp", 0755), 0);  // the temporary file cannot be made
  coins = 1;
  EXPECT_FALSE(WriteSave());
  EXPECT_NE(std::string(load_error).find("cannot be written"), std::string::npos) << load_error;
  EXPECT_EQ(ReadAll("data/save.dat"), old);
}

}  // namespace
