// Reading the world's data files, and the faults they are checked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "core/data_files.h"
#include "core/load_error.h"
#include "core/state.h"
#include "tests/support/game_fixture.h"

namespace {

// Each test gets its own ScratchDir, and SetUp clears the global tables, so nothing loaded by an
// earlier test is seen.
class DataFilesTest : public ::testing::Test {
 protected:
  DataFilesTest() : dir_(false) {}
  void SetUp() override { ResetGameState(); }
  // Writes ./data/<name> and returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    dir_.WriteFile("data/" + name, text);
    return "./data/" + name;
  }
  ScratchDir dir_;
};

// Builds 256 lines of 256 space-separated numbers, where line y holds value(x, y) for x = 0..255.
// The loaders must therefore read line by line as rows.
std::string MapText(int (*value)(int x, int y)) {
  std::ostringstream out;
  for (int y = 0; y < 256; y++) {
    // A newline follows x = 255 and a space follows every other value.
    for (int x = 0; x < 256; x++) out << value(x, y) << (x == 255 ? '\n' : ' ');
  }
  return out.str();
}

TEST_F(DataFilesTest, MapFilesAreReadRowByRowIntoXFirstTables) {
  cell_events[2][3][0].type = CELL_SIGN;
  const std::string path = Write("map02.dat", MapText([](int x, int y) { return (x + 2 * y) % 72; }));
  // If the load fails, load_error gives the reason in the failure output.
  ASSERT_TRUE(LoadTileMap(path.c_str(), 2)) << load_error;
  // The tables are indexed [map][x][y]: with value (x + 2y) % 72, [3][0] is 3 and [0][3] is 6.
  EXPECT_EQ(tile_map[2][3][0], 3) << "the first line is row y = 0";
  EXPECT_EQ(tile_map[2][0][3], 6);
  // 255 + 2 * 255 = 765, and 765 % 72 = 45.
  EXPECT_EQ(tile_map[2][255][255], (255 + 510) % 72);
  // Loading a map also clears the event cells of that map: the sign set at the top is gone.
  EXPECT_EQ(cell_events[2][3][0].type, CELL_NONE);
}

TEST_F(DataFilesTest, LineupCountsOfZeroReadNoKinds) {
  std::string text = "0\n3 1 2 59\n6 5 5 5 5 5 5\n";
  // Records 3..39 get one kind, 7, each, so the file holds exactly 40 records. Map 1's records
  // land at indices 40..79.
  for (int g = 3; g < 40; g++) text += "1 7\n";
  const std::string path = Write("map01en.dat", text);
  ASSERT_TRUE(LoadLineups(path.c_str(), 1)) << load_error;
  EXPECT_EQ(enemy_lineups[40].count, 0);
  EXPECT_EQ(enemy_lineups[41].count, 3);
  EXPECT_EQ(enemy_lineups[41].enemy[2], 59);
  EXPECT_EQ(enemy_lineups[42].count, 6);
  EXPECT_EQ(enemy_lineups[79].enemy[0], 7);
}

TEST_F(DataFilesTest, ObstacleListsEndAtANegativeValue) {
  std::string text = "0 1 1 0 -1\n";
  // Lists 1..7 are empty. List 8 starts at tile 800: 21 zeros fill 800..820 and the 7 lands on
  // 821. List s therefore fills from tile s * 100.
  for (int s = 1; s < 9; s++) text += s == 8 ? "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7 -1\n" : "-1\n";
  const std::string path = Write("obstacle.dat", text);
  ASSERT_TRUE(LoadObstacles(path.c_str())) << load_error;
  EXPECT_EQ(tile_blocks[0], 0);
  EXPECT_NE(tile_blocks[1], 0);
  EXPECT_NE(tile_blocks[2], 0);
  EXPECT_EQ(tile_blocks[3], 0);
  EXPECT_EQ(tile_blocks[4], 0) << "tiles after the list stay free";
  EXPECT_EQ(tile_blocks[821], 7);
}

TEST_F(DataFilesTest, LevelAndEnemyTablesKeepTheirOwnColumnOrders) {
  std::string levels, enemies;
  // Line l is level l, with hp, mp, charge, attack, defence and speed. For level 12 that gives hp
  // 52 and speed 17.
  for (int l = 1; l <= 30; l++) levels += std::to_string(40 + l) + " 3 50 10 11 " + std::to_string(5 + l) + "\n";
  // The last kind never uses its special: a power of -1.
  for (int k = 0; k < 60; k++) enemies += "4 " + std::to_string(100 + k) + " 20 21 9 " + (k == 59 ? "-1" : "77") + "\n";
  // The temporary path string lives until the end of the full expression, so its c_str() stays
  // valid during the call.
  ASSERT_TRUE(LoadLevelTable(Write("status.dat", levels).c_str())) << load_error;
  ASSERT_TRUE(LoadEnemyTable(Write("enemy.dat", enemies).c_str())) << load_error;
  const Combatant& l12 = level_stats[12];
  EXPECT_EQ(l12.max_hp, 52);
  EXPECT_EQ(l12.max_mp, 3);
  EXPECT_EQ(l12.max_charge, 50);
  EXPECT_EQ(l12.attack, 10);
  EXPECT_EQ(l12.defence, 11);
  EXPECT_EQ(l12.speed, 17);
  const Combatant& e = enemy_templates[59];
  EXPECT_EQ(e.level, 4);
  EXPECT_EQ(e.max_hp, 159);
  EXPECT_EQ(e.attack, 20);
  EXPECT_EQ(e.defence, 21);
  EXPECT_EQ(e.speed, 9);
  EXPECT_EQ(e.charge, -1);
  EXPECT_EQ(enemy_templates[58].charge, 77);
}

TEST_F(DataFilesTest, EventRecordsDoTheirLoadTimeWork) {
  // The inn record at (52, 52) places its door at x - 2 and keeps the b and c already stored
  // there.
  cell_events[0][50][52] = {CELL_NONE, 0, 9, 8};  // the inn door keeps these
  const std::string path = Write("event.dat",
                                 "0 10 20 7 1 30 40\n"      // warp pair
                                 "0 52 52 2 3\n"            // inn: reads no b, c
                                 "0 60 52 2 2\n"            // closed house: no door
                                 "0 70 52 2 7\n"            // unknown kind: nothing
                                 "0 80 52 2 0 5 6\n"        // house with its interior cell
                                 "0 90 52 2 4 3 11\n"       // shop selling helpers 4 and 12
                                 "0 11 11 4\n"              // door: reads nothing
                                 "0 12 11 11\n"             // unknown types read nothing
                                 "0 13 11 -5\n"
                                 "2 14 11 3 2 1 12\n"       // story person, talk 12
                                 "2 15 11 8 3\n"            // step event 3
                                 "1 16 11 5\n"              // healing spot
                                 "1 17 11 6 42\n"           // sign
                                 "1 18 11 9 3 100 101\n"    // one-way warp
                                 "1 19 11 10 513\n"         // tile
                                 "1 20 11 0 23 3 99\n"      // person
                                 "5 21 11 5\n"              // the last map with a file
                                 "-1 99 99 99\n");
  ASSERT_TRUE(LoadMapEvents(path.c_str())) << load_error;

  // A warp pair stamps 686 on its first cell and 687 on its second.
  EXPECT_EQ(tile_map[0][10][20], 686);
  EXPECT_EQ(tile_map[1][30][40], 687);
  const CellEvent there = cell_events[0][10][20], back = cell_events[1][30][40];
  EXPECT_EQ(there.type, CELL_WARP);
  // a, b and c pack as map * 1000000 + x * 1000 + y: 1030040 is map 1 at (30, 40), and 10020 is
  // map 0 at (10, 20). Each end leads to the other.
  EXPECT_EQ(there.a * 1000000 + there.b * 1000 + there.c, 1030040);
  EXPECT_EQ(back.type, CELL_WARP);
  EXPECT_EQ(back.a * 1000000 + back.b * 1000 + back.c, 10020);

  // The record's own cell gets no event; the building's tiles are stamped around it.
  EXPECT_EQ(cell_events[0][52][52].type, CELL_NONE);
  EXPECT_EQ(tile_map[0][49][49], 804);
  EXPECT_EQ(tile_map[0][52][51], 828);
  const CellEvent inn = cell_events[0][50][52];
  EXPECT_EQ(inn.type, CELL_DOOR);
  EXPECT_EQ(inn.a, BUILDING_INN);
  EXPECT_EQ(inn.b, 9);
  EXPECT_EQ(inn.c, 8);

  EXPECT_EQ(tile_map[0][59][52], 823);
  // Type 0 is the value the cleared cell holds.
  EXPECT_EQ(cell_events[0][58][52].type, 0) << "the closed house makes no door";
  EXPECT_EQ(cell_events[0][70][52].type, CELL_NONE);
  EXPECT_EQ(tile_map[0][70][52], 0) << "an unknown kind stamps nothing";

  const CellEvent house = cell_events[0][78][52];
  EXPECT_EQ(house.type, CELL_DOOR);
  // The house door sits at x - 2, as the inn's does, and packs kind 0 with the record's 5 and 6: 0
  // * 100 + 5 * 10 + 6 = 56.
  EXPECT_EQ(house.a * 100 + house.b * 10 + house.c, 56);
  EXPECT_EQ(tile_map[0][78][52], 821);
  const CellEvent shop = cell_events[0][88][52];
  EXPECT_EQ(shop.type, CELL_DOOR);
  EXPECT_EQ(shop.a, BUILDING_SHOP);
  // The shop's two values are stored as read.
  EXPECT_EQ(shop.b, 3);
  EXPECT_EQ(shop.c, 11);

  EXPECT_EQ(cell_events[0][11][11].type, CELL_DOOR);
  // Unknown types are kept as the raw type number, with no extra fields read.
  EXPECT_EQ(cell_events[0][12][11].type, 11);
  EXPECT_EQ(cell_events[0][13][11].type, -5);

  EXPECT_EQ(cell_events[2][14][11].type, CELL_STORY_PERSON);
  // Talk id 12 records its place in event_slots[12]: map 2, x 14, y 11 packs to 21411.
  EXPECT_EQ(event_slots[12].map * 10000 + event_slots[12].x * 100 + event_slots[12].y, 21411);
  EXPECT_EQ(cell_events[2][15][11].a, 3);
  // Step ids use the slots after the 25 talk ids: step 3 goes to slot 28.
  EXPECT_EQ(event_slots[28].map * 10000 + event_slots[28].x * 100 + event_slots[28].y, 21511);

  // A healing spot stamps 680, a sign stamps 681 and keeps its text index in c, and a one-way warp
  // stamps 505.
  EXPECT_EQ(tile_map[1][16][11], 680);
  EXPECT_EQ(tile_map[1][17][11], 681);
  EXPECT_EQ(cell_events[1][17][11].c, 42);
  EXPECT_EQ(tile_map[1][18][11], 505);
  EXPECT_EQ(cell_events[1][18][11].type, CELL_WARP);
  EXPECT_EQ(cell_events[1][18][11].a, 3);
  // A tile record stamps its own value and marks the cell CELL_TILE.
  EXPECT_EQ(tile_map[1][19][11], 513);
  EXPECT_EQ(cell_events[1][19][11].type, CELL_TILE);
  const CellEvent person = cell_events[1][20][11];
  // A person packs sprite 23, facing 3 and text 99 as 230399.
  EXPECT_EQ(person.a * 10000 + person.b * 100 + person.c, 230399);
  // Map 5 is accepted, and the record with map -1 ends the file.
  EXPECT_EQ(tile_map[5][21][11], 680);
}

TEST_F(DataFilesTest, TheFixedLineupsAndTheChestPatchComeLast) {
  // This tile is preset so the test can show the patch overwrites it.
  tile_map[3][160][108] = 5;
  PatchChestTiles();
  WriteFixedLineups();
  // Rows 105..109 of map 3, column 160, become 101, except row 108, which becomes 100.
  for (int y = 105; y <= 109; y++) EXPECT_EQ(tile_map[3][160][y], y == 108 ? 100 : 101);
  EXPECT_EQ(enemy_lineups[400].count, 1);
  EXPECT_EQ(enemy_lineups[400].enemy[0], 51);
  EXPECT_EQ(enemy_lineups[413].count, 5);
  EXPECT_EQ(enemy_lineups[413].enemy[4], 49);
  EXPECT_EQ(enemy_lineups[418].enemy[0], 59);
  // The slot after the last kind in a fixed lineup is 0.
  EXPECT_EQ(enemy_lineups[418].enemy[1], 0);
}

// Each damaged file stops loading with a message that names the file, the
// place and the fault.
TEST_F(DataFilesTest, DamagedFilesAreNamedWithThePlaceOfTheFault) {
  // An all-zero map that loads without error, used as the base for the broken map.
  const std::string ok_map = MapText([](int, int) { return 0; });
  // The first character "0" is replaced by "972", so cell (0, 0) reads 972.
  const std::string bad_map = "972" + ok_map.substr(1);
  const struct {
    const char* file;
    std::string text;
    bool (*load)(const char*);
    const char* message;
  } cases[] = {
      {"missing.dat", "", LoadObstacles, "missing.dat: cannot be opened"},
      {"map00.dat", "1 2 3", [](const char* p) { return LoadTileMap(p, 0); },
       "map00.dat: line 1: the file ends"},
      {"map00.dat", bad_map, [](const char* p) { return LoadTileMap(p, 0); },
       "cell (0, 0) has tile value 972"},
      {"map00.dat", "5 x 7", [](const char* p) { return LoadTileMap(p, 0); },
       "line 1: \"x\" is not a number"},
      // Bytes that cannot be shown are named, escaped, with their place.
      {"map00.dat", std::string("5 \0 7", 5), [](const char* p) { return LoadTileMap(p, 0); },
       "map00.dat: line 1: \"\\x00\" is not a number (byte 0x00 at column 3)"},
      {"map00.dat", std::string("1 2\n3\0\x1b[2J 4", 12), [](const char* p) { return LoadTileMap(p, 0); },
       "line 2: \"3\\x00\\x1B[2J\" is not a number (byte 0x00 at column 2)"},
      {"status.dat", "\x82\x50 0 50 5 5 2", LoadLevelTable,
       "status.dat: line 1: \"\\x82P\" is not a number (byte 0x82 at column 1)"},
      {"map00en.dat", "7 1 2 3 4 5 6 7", [](const char* p) { return LoadLineups(p, 0); },
       "record 0 (line 1): enemy count 7 is outside 0..6"},
      {"map00en.dat", "1 5\n2 3 60", [](const char* p) { return LoadLineups(p, 0); },
       "record 1 (line 2): enemy kind 60 is outside 0..59"},
      {"obstacle.dat", "0 0 0", LoadObstacles, "obstacle.dat: line 1: the file ends"},
      {"status.dat", "10 0 50 5 5 1", LoadLevelTable, "record 1 (line 1): speed 1 is outside 2.."},
      {"enemy.dat", "1 10 5 5 0 0", LoadEnemyTable, "record 0 (line 1): speed 0 is outside 2.."},
      {"enemy.dat", "1 10 5 5 2 -2", LoadEnemyTable, "record 0 (line 1): special power -2 is outside -1.."},
      {"event.dat", "0 1 1 1 0 5 5", LoadMapEvents, "event.dat: line 1: the file ends"},
      {"event.dat", "10 1 1 5 -1", LoadMapEvents, "record 0 (line 1): map 10 is outside 0..5"},
      // Maps 6..9 have no files: a record there, or a warp to one, is refused.
      {"event.dat", "0 1 1 5\n6 1 1 5 -1", LoadMapEvents, "event.dat: record 1 (line 2): map 6 is outside 0..5"},
      {"event.dat", "9 1 1 0 0 0 0 -1", LoadMapEvents, "record 0 (line 1): map 9 is outside 0..5"},
      {"event.dat", "0 9 9 1 6 5 5 -1", LoadMapEvents, "record 0 (line 1): map 6 is outside 0..5"},
      {"event.dat", "0 9 9 7 9 5 5 -1", LoadMapEvents, "record 0 (line 1): map 9 is outside 0..5"},
      {"event.dat", "0 9 9 9 7 5 5 -1", LoadMapEvents, "record 0 (line 1): map 7 is outside 0..5"},
      {"event.dat", "0 1 256 5 -1", LoadMapEvents, "y 256 is outside 0..255"},
      {"event.dat", "0\n1 1 3 0 0 30\n-1", LoadMapEvents,
       "record 0 (line 1): talk-event id 30 is outside 0..24"},
      {"event.dat", "0 1 1 8 25 -1", LoadMapEvents, "step-event id 25 is outside 0..24"},
      {"event.dat", "0 1 1 0 24 0 0 -1", LoadMapEvents, "sprite 24 is outside 0..23"},
      {"event.dat", "0 1 1 0 1 4 0 -1", LoadMapEvents, "facing 4 is outside 0..3"},
      {"event.dat", "0 1 1 6 100 -1", LoadMapEvents, "text index 100 is outside 0..99"},
      {"event.dat", "0 9 9 2 4 3 12 -1", LoadMapEvents, "shop helper 12 is outside 0..11"},
      {"event.dat", "0 3 9 2 1 5 5 -1", LoadMapEvents, "the building reaches past the map's edge"},
      {"event.dat", "0 9 2 2 0 5 5 -1", LoadMapEvents, "the building reaches past the map's edge"},
      {"event.dat", "0 9 9 7 12 5 5 -1", LoadMapEvents, "map 12 is outside 0..5"},
      {"event.dat", "0 9 9 10 940 -1", LoadMapEvents, "tile value 940 has no picture"},
  };
  // An empty text writes no file, so "missing.dat" stays absent and its open fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string path = "./data/" + std::string(c.file);
    if (!c.text.empty()) path = Write(c.file, c.text);
    EXPECT_FALSE(c.load(path.c_str()));
    // A substring match, so each expected message may be only part of the full text.
    EXPECT_NE(std::string(load_error).find(c.message), std::string::npos) << load_error;
    // Every byte of the message must be printable ASCII. char may be signed, and then a byte such
    // as 0x82 is negative and fails the first test.
    for (const char* b = load_error; *b != '\0'; b++) {
      EXPECT_TRUE(*b >= ' ' && *b < 0x7f) << "a raw byte in the message: " << static_cast<int>(*b);
    }
  }
}

// Started outside its folder, the game says that ./data/ is missing rather
// than that the first file is damaged.
TEST_F(DataFilesTest, AMissingDataFolderIsCalledMissingNotDamaged) {
  // The threadsafe style runs each death statement in a fresh run of the test program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The folder exists but the file does not, so the message says the file cannot be opened.
  EXPECT_FALSE(LoadLevelTable("./data/status.dat"));
  EXPECT_EXIT(StopWithLoadError(), ::testing::ExitedWithCode(2),
              "sulvaneth: the game's data is damaged: ./data/status.dat: cannot be opened");
  // rmdir succeeds only on an empty folder. Nothing was written here, so data/ goes, and the next
  // failure is reported as a missing folder.
  ASSERT_EQ(rmdir("data"), 0);
  EXPECT_FALSE(LoadLevelTable("./data/status.dat"));
  // The expectation is a regex: the parentheses are escaped, and $ anchors the end after the
  // newline.
  EXPECT_EXIT(StopWithLoadError(), ::testing::ExitedWithCode(2),
              "sulvaneth: the game's data folder ./data/ is missing \\(No such file or directory\\): run the game "
              "from the folder that holds data/\n$");
}

TEST_F(DataFilesTest, AnObstacleListOfMoreThan100ValuesIsRefused) {
  std::string text;
  // 101 values before the -1 are one more than a list's 100 slots.
  for (int k = 0; k < 101; k++) text += "0 ";
  text += "-1\n";
  EXPECT_FALSE(LoadObstacles(Write("obstacle.dat", text).c_str()));
  EXPECT_NE(std::string(load_error).find("more than 100 values"), std::string::npos) << load_error;
}

TEST(TileValues, HaveAPictureOnlyWithinTheirSheet) {
  const struct {
    int v;
    bool ok;
  } cases[] = {{0, true}, {71, true}, {72, false}, {100, true}, {135, true}, {136, false}, {821, true},
               {829, true}, {830, false}, {687, true}, {688, false}, {900, false}, {-1, false}};
  // The accepted values are 0..71, 100..135, up to 687 but not 688, and 821..829. Negative values
  // are refused.
  for (const auto& c : cases) EXPECT_EQ(IsTileValue(c.v), c.ok) << c.v;
}

}  // namespace
