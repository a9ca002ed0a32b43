// Writing and reading ./data/save.dat.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/load_error.h"
#include "core/save_file.h"
#include "core/state.h"
#include "tests/support/game_fixture.h"

namespace {

// Reads the file in binary mode, so byte-for-byte comparisons see exactly what WriteSave produced;
// a file that cannot be opened copies nothing and gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test starts from a reset game with a filled level table and two event places, working
// inside the scratch directory that dir_ holds.
class SaveFileTest : public ::testing::Test {
 protected:
  SaveFileTest() : dir_(false) {}
  // Tests call SetUp again after ResetGameState, to rebuild the level table and event places that
  // a new run would have before it reads a save.
  void SetUp() override {
    ResetGameState();
    // Worked rows: level 3 gives max_hp 70, level 6 gives max_hp 100 and max_mp 22, which the
    // reader scales per member (100 x 0.94 = 94, 22 x 0.94 = 20.68, rounded to 21).
    for (int l = 1; l <= MAX_LEVEL; l++) {
      level_stats[l].max_hp = 40 + 10 * l;
      level_stats[l].max_mp = 10 + 2 * l;  // only the mage has any
      level_stats[l].attack = 5 + l;
      level_stats[l].defence = 4 + l;
      level_stats[l].speed = 10;
    }
    // Places that the map events gave this run.
    event_slots[12] = {0, 0, 40, 41};
    // The cell's last field, 12, names the slot above; the round trip expects the cell to become
    // CELL_NONE once that slot is done.
    cell_events[0][40][41] = {CELL_STORY_PERSON, 5, 2, 12};
    event_slots[STEP_SLOT_BASE + 3] = {0, 2, 50, 51};
    cell_events[2][50][51] = {CELL_STEP_EVENT, 3, 0, 0};
  }
  // Sets every saved value to something other than its reset value, so a round trip shows each one
  // restored: member i gets level 3 + i, hp 70 + i and exp_to_next 250 - i, and member 2 is
  // inactive.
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
      m.mp = i == MEMBER_MAGE ? 5 : 0;
      m.charge = 10 * i;
      m.exp_to_next = 250 - i;
    }
    // Member 0 at level 3 has max_hp 70; 17 shows the reader keeps hp as saved rather than
    // refilling it.
    combatants[0].hp = 17;  // below max_hp: kept as saved
    coins = 345;
    helper_slots[1] = 12;
    helper_uses[1] = 4;
    slide_dir = 3;
    event_slots[12].done = 1;
    event_slots[STEP_SLOT_BASE + 3].done = 1;
  }
  // The save as a list of lines.
  std::vector<std::string> Lines() {
    // getline drops the empty piece after a final newline, so a 327-line save gives 327 entries.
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
  // Member 0: active "1", level "3", hp "17" joined.
  EXPECT_EQ(lines[3] + lines[4] + lines[5], "1317");   // member 0: active, level, hp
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
  // Snapshot taken after the write, so the comparison covers whatever the vars held when saved.
  const std::vector<int32_t> saved_vars(vars, vars + VAR_COUNT);

  ResetGameState();
  SetUp();
  ASSERT_TRUE(ReadSave()) << load_error;
  EXPECT_EQ(map_id, 2);
  EXPECT_EQ(pos_x, 100);
  EXPECT_EQ(pos_y, 120);
  EXPECT_EQ(facing, DIR_UP) << "facing is not saved";
  EXPECT_EQ(combatants[0].hp, 17) << "hp is not refilled";
  EXPECT_EQ(combatants[3].mp, 5);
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

// Each case cuts the file, appends a line or replaces one; the reader must refuse, name the line
// and reason in load_error, and leave both game state and file untouched.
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
    // Sentinels that differ from the saved map 2 and coins 345, so any partial load before the
    // refusal would show.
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

// Each number against what the game itself can write, just inside and just
// outside its bounds. The fixture's game: member 0 at level 3 (max hp 70, no
// mp), the mage at level 6 (max hp 94, max mp 21), helper slot 1 holding
// helper 12 and the other slots empty.
TEST_F(SaveFileTest, EveryNumberHoldsOnlyWhatTheGameCanWrite) {
  // Accepted values must survive a load and a fresh write unchanged; refused ones must leave
  // map_id at its sentinel.
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  const std::vector<std::string> good = Lines();
  const struct {
    int line;
    const char* value;
    const char* refused;  // nullptr: the file loads with the value
  } cases[] = {
      {6, "70", nullptr},
      {6, "71", "line 6: member 0 hp 71 is outside 0..70 at level 3"},
      {6, "0", nullptr},
      {6, "-1", "line 6: member 0 hp -1 is outside 0..70"},
      {24, "94", nullptr},
      {24, "2147483647", "line 24: member 3 hp 2147483647 is outside 0..94 at level 6"},
      {7, "0", nullptr},
      {7, "1", "line 7: member 0 mp 1 is outside 0..0"},
      {25, "21", nullptr},
      {25, "22", "line 25: member 3 mp 22 is outside 0..21 at level 6"},
      {25, "-1", "line 25: member 3 mp -1 is outside 0..21"},
      {8, "50", nullptr},
      {8, "51", "line 8: member 0 charge 51 is outside 0..50"},
      {8, "0", nullptr},
      {20, "-1", "line 20: member 2 charge -1 is outside 0..50"},
      {9, "300", nullptr},
      {9, "301", "line 9: member 0 experience to next level 301 is outside -99999999..300"},
      {9, "-99999999", nullptr},
      {27, "-100000000", "line 27: member 3 experience to next level -100000000 is outside"},
      {27, "-2147483648", "line 27: member 3 experience to next level -2147483648 is outside"},
      {28, "200", nullptr},  // F6 holds the countdown at 200
      {28, "201", "line 28: encounter countdown 201 is outside 0..200"},
      {28, "0", nullptr},
      {28, "-2147483648", "line 28: encounter countdown -2147483648 is outside 0..200"},
      {29, "99999999", nullptr},
      {29, "100000000", "line 29: coins 100000000 is outside 0..99999999"},
      {29, "2147483647", "line 29: coins 2147483647 is outside 0..99999999"},
      {29, "-1", "line 29: coins -1 is outside 0..99999999"},
      {52, "99999999", nullptr},
      {52, "100000000", "line 52: coins set aside 100000000 is outside 0..99999999"},
      {40, "1", nullptr},
      {40, "0", "line 40: helper slot 1 uses 0 is outside 1..500 (the slot holds helper 12)"},
      {40, "500", nullptr},
      {40, "501", "line 40: helper slot 1 uses 501 is outside 1..500"},
      {39, "0", nullptr},
      {39, "3", nullptr},  // the story empties a slot and leaves its uses
      {42, "-1", "line 42: helper slot 3 uses -1 is outside 0..500"},
      {43, "1", nullptr},
      {43, "2", "line 43: inn stay flag 2 is outside 0..1"},
      {46, "-1", "line 46: ambush flag -1 is outside 0..1"},
      {47, "2", nullptr},
      {47, "3", "line 47: thief story step 3 is outside 0..2"},
      {48, "1", nullptr},
      {48, "2", "line 48: town flag 2 is outside 0..1"},
      {49, "255", nullptr},
      {50, "256", "line 50: town entry cell 256 is outside 0..255"},
      {56, "4", nullptr},
      {56, "5", "line 56: memory stone step 5 is outside 0..4"},
      {58, "4", nullptr},
      {58, "-1", "line 58: resistance step -1 is outside 0..4"},
      {59, "1", nullptr},
      {62, "2", "line 62: boss chant flag 2 is outside 0..1"},
      {128, "1", nullptr},
      {128, "2", "line 128: event slot 0 done flag 2 is outside 0..1"},
      {176, "-1", "line 176: event slot 12 done flag -1 is outside 0..1"},
      {68, "12345", nullptr},  // an unused place: never read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " = " + c.value);
    std::vector<std::string> lines = good;
    lines[c.line - 1] = c.value;
    WriteLines(lines);
    ResetGameState();
    SetUp();
    map_id = 4;
    // For an accepted value the rewritten line is compared, showing the reader stored it without
    // clamping.
    if (c.refused == nullptr) {
      ASSERT_TRUE(ReadSave()) << load_error;
      ASSERT_TRUE(WriteSave());
      EXPECT_EQ(Lines()[c.line - 1], c.value) << "loaded as it stands";
    } else {
      EXPECT_FALSE(ReadSave());
      EXPECT_NE(std::string(load_error).find(c.refused), std::string::npos) << load_error;
      EXPECT_EQ(map_id, 4) << "nothing was loaded";
    }
  }
}

// A level-up does not lower hp, a fallen member stands up with 1 hp and the
// hero starts with 52: each may leave hp above the max of the member's own
// level, and such a save still loads.
TEST_F(SaveFileTest, HitPointsMayKeepWhatAnEarlierLevelOrTheNewGameGave) {
  // Each case sets one member's level and hp, puts the other members at 1 hp and may change the
  // level table; the limit then comes out as, for example, 200 for member 0 at level 3 when row 2
  // holds 200, 52 for member 0 at level 1 although row 1 gives 50, and 1 when every max_hp is 0.
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  const std::vector<std::string> good = Lines();
  const struct {
    int level_line, hp_line;  // a member's level and hp lines
    const char* level;
    const char* hp;
    void (*table)();  // changes to the fixture's level table
    const char* refused;
  } cases[] = {
      {5, 6, "3", "200", [] { level_stats[2].max_hp = 200; }, nullptr},
      {5, 6, "3", "201", [] { level_stats[2].max_hp = 200; }, "member 0 hp 201 is outside 0..200 at level 3"},
      {5, 6, "1", "52", [] {}, nullptr},  // row 1 gives 50
      {5, 6, "1", "53", [] {}, "member 0 hp 53 is outside 0..52 at level 1"},
      {11, 12, "1", "45", [] {}, nullptr},  // 50 x 0.9
      {11, 12, "1", "46", [] {}, "member 1 hp 46 is outside 0..45 at level 1"},
      {17, 18, "5", "1", [] { for (Combatant& row : level_stats) row.max_hp = 0; }, nullptr},
      {17, 18, "5", "2", [] { for (Combatant& row : level_stats) row.max_hp = 0; },
       "member 2 hp 2 is outside 0..1 at level 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level + ", hp " + c.hp);
    std::vector<std::string> lines = good;
    lines[c.level_line - 1] = c.level;
    lines[c.hp_line - 1] = c.hp;
    // Every other member gets 1 hp so that only the case's member can break a bound; 1 passes even
    // when the table gives 0.
    for (int line : {6, 12, 18, 24}) {
      if (line != c.hp_line) lines[line - 1] = "1";  // the others stand with 1 hp
    }
    WriteLines(lines);
    ResetGameState();
    SetUp();
    // Runs after SetUp, which would otherwise overwrite it, and before ReadSave, which reads the
    // table.
    c.table();
    if (c.refused == nullptr) {
      EXPECT_TRUE(ReadSave()) << load_error;
    } else {
      EXPECT_FALSE(ReadSave());
      EXPECT_NE(std::string(load_error).find(c.refused), std::string::npos) << load_error;
    }
  }
}

TEST_F(SaveFileTest, ASaveThatIsAFolderSaysWhyItCannotBeRead) {
  // A directory at the save path makes the open fail; the message carries the system's reason
  // text.
  ASSERT_EQ(mkdir("data/save.dat", 0755), 0);
  EXPECT_FALSE(ReadSave());
  EXPECT_NE(std::string(load_error).find("./data/save.dat: cannot be read (Is a directory)"), std::string::npos)
      << load_error;
}

// The old save stays, and the reason is printed, whatever part of the
// writing fails.
TEST_F(SaveFileTest, AFailedWriteKeepsTheOldSaveAndPrintsWhy) {
  // Each case breaks the environment, calls WriteSave, then mends it before checking, so a failed
  // check cannot leave the fault in place for the next case.
  PlaySomeGame();
  ASSERT_TRUE(WriteSave());
  const std::string old = ReadAll("data/save.dat");
  const struct {
    void (*fault)();
    void (*mend)();
    const char* reason;
  } cases[] = {
      // The temporary file cannot be made.
      {[] { ASSERT_EQ(mkdir("data/save.dat.tmp", 0755), 0); }, [] { rmdir("data/save.dat.tmp"); },
       "./data/save.dat.tmp: cannot be written (Is a directory)"},
      // The disk fills while the file is written.
      {[] {
         // Ignoring SIGXFSZ makes a write past the file size limit fail with an error instead of
         // ending the process.
         signal(SIGXFSZ, SIG_IGN);
         // Soft limit of 256 bytes with an unlimited hard limit, so the mend can raise it again.
         const rlimit small{256, RLIM_INFINITY};  // the save is over 650 bytes
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [] {
         const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
         signal(SIGXFSZ, SIG_DFL);
       },
       "./data/save.dat: cannot be written (File too large)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Changes the game, so a write that wrongly succeeded would differ from the old file.
    coins = 1;
    ::testing::internal::CaptureStderr();
    c.fault();
    const bool saved = WriteSave();
    c.mend();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_NE(std::string(load_error).find(c.reason), std::string::npos) << load_error;
    // Exactly one line is printed: the fixed prefix, the same text as load_error, and a newline.
    EXPECT_EQ(printed, std::string("sulvaneth: the game is not saved: ") + load_error + "\n");
    // The earlier good save must remain byte for byte.
    EXPECT_EQ(ReadAll("data/save.dat"), old);
    EXPECT_FALSE(std::ifstream("data/save.dat.tmp").good()) << "no temporary file is left";
  }
}

}  // namespace
