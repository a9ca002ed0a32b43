// The scratch folder the tests work in: once a test is over it is gone with
// all that the test left in it, the working folder is the one before, and
// the built data its ./data/ links to is untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, GoesWithAllInItButNotTheDataItLinksTo) {
  const fs::path before = fs::current_path();
  std::string path;
  fs::path linked;
  {
    ScratchDir scratch(true);
    path = scratch.path();
    EXPECT_EQ(fs::current_path(), fs::path(path));
    for (const fs::directory_entry& e : fs::directory_iterator("data")) {
      if (e.is_symlink()) linked = fs::read_symlink(e.path());
    }
    ASSERT_FALSE(linked.empty()) << "no link in ./data/";
    fs::create_directories("deep/deeper");
    scratch.WriteFile("deep/deeper/file.txt", "left behind");
    scratch.WriteFile("data/save.dat", "a save");
  }
  EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_TRUE(fs::is_regular_file(linked)) << linked;
}

}  // namespace
