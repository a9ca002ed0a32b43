// The event and save readers take damaged files without crashing or writing
// outside their tables: many deterministic mutations of good fixtures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/data_files.h"
#include "core/save_file.h"
#include "core/state.h"
#include "tests/support/game_fixture.h"

namespace {

const char kGoodEvents[] =
    "0 10 20 7 1 30 40\n0 52 52 2 3\n0 60 52 2 2\n0 80 52 2 0 5 6\n0 90 52 2 4 3 11\n"
    "0 11 11 4\n2 14 11 3 2 1 12\n2 15 11 8 3\n1 16 11 5\n1 17 11 6 42\n"
    "1 18 11 9 3 100 101\n1 19 11 10 513\n1 20 11 0 23 3 99\n-1\n";

// A save the game could write: members at level 5, helper 3 in slot 1,
// some flags and finished events, event places on every slot.
std::string GoodSave() {
  std::string s = "2\n100\n120\n";
  for (int m = 0; m < 4; m++) s += m == 3 ? "1\n5\n70\n3\n20\n250\n" : "1\n5\n70\n0\n20\n250\n";
  for (int i = 0; i < 300; i++) {
    int v = 0;
    if (i == 0) v = 42;                      // countdown
    if (i == 1) v = 123;                     // coins
    if (i == 8) v = 3;                       // helper in slot 1
    if (i == 12) v = 4;                      // its uses
    if (i >= 15 && i <= 34) v = i % 2;       // flags and steps
    if (i >= 100) v = i % 4 == 0 ? i % 8 / 4 : i % 7;
    s += std::to_string(v) + "\n";
  }
  return s;
}

// One random edit: a changed, dropped or added byte, or a number swapped for
// an extreme one.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const char* const kWords[] = {"-1", "0", "255", "256", "-2147483648", "2147483647",
                                       "99999999999", "10", "-5", "x", "", "\n"};
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); e++) {
    const size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0:
        s[at] = "0123456789- \nx"[rng() % 15];
        break;
      case 1:
        s.erase(at, 1 + rng() % 6);
        break;
      case 2:
        s.insert(at, 1, "0123456789- \n"[rng() % 13]);
        break;
      default:
        s.insert(at, std::string(" ") + kWords[rng() % 12] + " ");
        break;
    }
  }
  return s;
}

class ReaderFuzzTest : public ::testing::Test {
 protected:
  ReaderFuzzTest() : dir_(false) {}
  ScratchDir dir_;
};

TEST_F(ReaderFuzzTest, MutatedEventFilesNeverCrash) {
  std::mt19937 rng(1234);
  int accepted = 0;
  ResetGameState();
  for (int i = 0; i < 3000; i++) {
    dir_.WriteFile("data/event.dat", Mutate(kGoodEvents, rng));
    accepted += LoadMapEvents("./data/event.dat");
  }
  EXPECT_GT(accepted, 0) << "some mutations stay well-formed";
}

TEST_F(ReaderFuzzTest, MutatedSaveFilesNeverCrashAndLoadAllOrNothing) {
  std::mt19937 rng(99);
  const std::string good = GoodSave();
  int loaded = 0;
  ResetGameState();
  level_stats[5].max_hp = 80;
  level_stats[5].max_mp = 10;
  for (int i = 0; i < 3000; i++) {
    map_id = 4;
    dir_.WriteFile("data/save.dat", Mutate(good, rng));
    if (ReadSave()) {
      loaded++;
      EXPECT_GE(pos_x, 8);
      EXPECT_LE(pos_x, 247);
    } else {
      EXPECT_EQ(map_id, 4) << "a refused file loads nothing";
    }
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
