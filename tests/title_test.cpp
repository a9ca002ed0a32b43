// Start-up, the title menu, the scene loop and the ways the program ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/assets.h"
#include "core/load_error.h"
#include "core/menu.h"
#include "core/music_and_quit.h"
#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/processes.h"
#include "tests/support/scripted_player.h"

namespace {

const uint16_t kCursorYellow = Rgb565(255, 255, 128);
const uint16_t kWhite = Rgb565(255, 255, 255);

// Holds button 1 during one window of virtual time.
HeadlessInputScript PressButton1(uint32_t from_ms, uint32_t to_ms) {
  return [from_ms, to_ms](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= from_ms && now < to_ms) in.bits |= INPUT_BUTTON1;
  };
}

// START plays the prologue: its lines are read by tapping button 1 at every
// waiting message.
struct PrologueReader {
  uint32_t press_until = 0, free_at = 0;
  void Poll(uint32_t now, HeadlessInput& in) {
    if (now < press_until) {
      in.bits |= INPUT_BUTTON1;
      return;
    }
    if (now < free_at || !MessageArrowVisible()) return;
    press_until = now + 80;
    free_at = now + 250;
    in.bits |= INPUT_BUTTON1;
  }
};

// What the title menu shows, counted while it waits.
struct MenuPixels {
  int start_cursor = -1, load_cursor = -1, load_text = -1, start_text = -1, above_picture = -1, picture = -1;
  void Count() {
    start_cursor = CountPixels(SCREEN_FRONT, 290, 335, 310, 355, kCursorYellow);
    load_cursor = CountPixels(SCREEN_FRONT, 290, 310, 310, 330, kCursorYellow);
    load_text = CountPixels(SCREEN_FRONT, 310, 310, 360, 330, kWhite);
    start_text = CountPixels(SCREEN_FRONT, 310, 335, 370, 355, kWhite);
    above_picture = CountPixels(SCREEN_FRONT, 0, 0, 640, 100, 0);
    picture = CountPixels(SCREEN_FRONT, 0, 100, 640, 300, 0);
  }
};

// The window closes at 3 s while the menu waits; the menu is counted then.
HeadlessInputScript CloseAtThreeSeconds(MenuPixels& seen) {
  return [&seen](uint32_t now, int64_t, HeadlessInput& in) {
    in.closing = now > 3000;
    if (in.closing && seen.start_text < 0) seen.Count();
  };
}

class TitleTest : public GameTest {};

TEST_F(TitleTest, WithoutASaveFileOnlyStartIsOfferedAndChosen) {
  // The window closes while the menu waits: it takes the option under the
  // cursor, and the prologue runs through to the new game.
  MenuPixels seen;
  HeadlessSetInput(CloseAtThreeSeconds(seen));
  EXPECT_EQ(WinMain(), 0);
  EXPECT_GT(seen.start_cursor, 10) << "cursor on START";
  EXPECT_EQ(seen.load_cursor, 0);
  EXPECT_EQ(seen.load_text, 0) << "LOAD is not drawn";
  EXPECT_GT(seen.start_text, 20) << "START is drawn";
  EXPECT_EQ(map_id, 0) << "the prologue ends in the forest";
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "data801.dat")) << "a new game starts the field theme";
}

TEST_F(TitleTest, WithASaveFileTheCursorStartsOnLoad) {
  std::string save = "0\n85\n34\n1\n1\n52\n0\n0\n0\n";
  for (int m = 1; m < 4; m++) save += "0\n1\n0\n0\n0\n0\n";
  for (int i = 0; i < 300; i++) save += "0\n";
  scratch_.WriteFile("data/save.dat", save);
  MenuPixels seen;
  HeadlessSetInput(CloseAtThreeSeconds(seen));
  EXPECT_EQ(WinMain(), 0);
  EXPECT_GT(seen.load_cursor, 10) << "cursor on LOAD";
  EXPECT_GT(seen.load_text, 20) << "LOAD is drawn";
  EXPECT_GT(seen.start_text, 20) << "START is drawn";
}

TEST_F(TitleTest, TheTitleShowsItsPictureAndTheMenuFrame) {
  MenuPixels seen;
  HeadlessSetInput(CloseAtThreeSeconds(seen));
  ASSERT_EQ(WinMain(), 0);
  // The picture covers y 100 to 379; above it the screen stays black.
  EXPECT_EQ(seen.above_picture, 640 * 100);
  EXPECT_LT(seen.picture, 640 * 200 / 2);
}

// At rest the title menu and the field keep redrawing, yet show nothing new.
TEST_F(TitleTest, AtRestTheTitleAndTheFieldShowNothingNew) {
  std::string save = "0\n85\n34\n1\n1\n52\n0\n0\n200\n";
  for (int m = 1; m < 4; m++) save += "0\n1\n0\n0\n0\n200\n";
  save += "40\n";  // far from a random battle
  for (int i = 1; i < 300; i++) save += "0\n";
  scratch_.WriteFile("data/save.dat", save);
  // The menu waits from about 1 s; LOAD at 4 s; Esc at 8 s.
  int shown[4] = {-1, -1, -1, -1};
  int presents[4] = {-1, -1, -1, -1};
  const uint32_t at[4] = {2000, 4000, 6000, 8000};
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    for (int k = 0; k < 4; k++) {
      if (now >= at[k] && shown[k] < 0) {
        shown[k] = HeadlessShownCount();
        presents[k] = HeadlessPresentCount();
      }
    }
    if (now >= 4000 && now < 4100) in.bits |= INPUT_BUTTON1;
    in.keys[SCAN_ESC] = now >= 8000;
  });
  ASSERT_EQ(WinMain(), 0);
  EXPECT_EQ(shown[1], shown[0]) << "the title menu, 2 s";
  EXPECT_EQ(shown[3], shown[2]) << "the field, 2 s";
  EXPECT_GT(presents[3] - presents[2], 100) << "the field's frames still run";
}

TEST_F(TitleTest, StartBeginsTheSceneLoopWithTheFieldTheme) {
  // START at 3 s, then Esc ends the scene loop a moment later.
  uint32_t last_poll = 0;
  PrologueReader prologue;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= 3000 && now < 3100) in.bits |= INPUT_BUTTON1;
    if (now >= 3100) prologue.Poll(now, in);
    in.keys[SCAN_ESC] = now >= 4000;
    last_poll = now;
  });
  EXPECT_EQ(WinMain(), 0);
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "data801.dat"));
  EXPECT_FALSE(SoundLogged(SoundEvent::kPlay, "data802.dat"));
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd03.wav")) << "the menu's confirm sound";
  EXPECT_GE(last_poll, 4000u) << "frames ran until Esc";
}

TEST_F(TitleTest, EscHeldWhenTheLoopStartsEndsBeforeTheFirstFrame) {
  int presents_at_loop = -1;
  PrologueReader prologue;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= 3000 && now < 3100) in.bits |= INPUT_BUTTON1;
    if (now >= 3100) prologue.Poll(now, in);
    in.keys[SCAN_ESC] = true;
    // The theme starts right before the loop: note how many pictures were shown then.
    if (presents_at_loop < 0 && SoundLogged(SoundEvent::kPlay, "data801.dat")) {
      presents_at_loop = HeadlessPresentCount();
    }
  });
  EXPECT_EQ(WinMain(), 0);
  ASSERT_GE(presents_at_loop, 0);
  EXPECT_EQ(HeadlessPresentCount(), presents_at_loop) << "no frame of the scene was shown";
}

TEST(FieldMusic, FollowsWhoIsInTheParty) {
  const struct {
    int hero, heroine, index;
  } cases[] = {{1, 1, MUSIC_FIELD}, {1, 0, MUSIC_FIELD}, {0, 1, MUSIC_FIELD_ALT}, {0, 0, MUSIC_FIELD}};
  for (const auto& c : cases) {
    combatants[0].active = c.hero;
    combatants[1].active = c.heroine;
    EXPECT_EQ(FieldMusicIndex(), c.index) << c.hero << c.heroine;
  }
}

TEST(ExitCodes, QuitGameEndsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        KitUseHeadless(true);
        StartKit();
        QuitGame();
      },
      ::testing::ExitedWithCode(1), "");
}

// Runs the game binary without any display: the kit cannot start.
TEST(ExitCodes, NoDisplayEndsWithMinusOneAndSaysWhy) {
  const std::string cmd = std::string("cd '") + SULVANETH_BUILD_DIR +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "
                          "./sulvaneth 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 256> buf;
  while (fgets(buf.data(), buf.size(), p) != nullptr) out += buf.data();
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255) << "-1 as a process exit status";
  EXPECT_NE(out.find("sulvaneth"), std::string::npos) << out;
}

// ---- the menu itself ----------------------------------------------------------

class MenuTest : public GameTest {
 protected:
  MenuTest() : GameTest(false) {}
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(StartKit(), 0);
    sounds[3] = -1;
  }
  // Holds `bits` from 100 ms for `hold_ms`, then presses button 1 at 2 s.
  int Run(const int (&on)[4], int bits, uint32_t hold_ms) {
    HeadlessSetInput([=](uint32_t now, int64_t, HeadlessInput& in) {
      if (now >= 100 && now < 100 + hold_ms) in.bits |= bits;
      if (now >= 2000) in.bits |= INPUT_BUTTON1;
    });
    HeadlessSetClockMs(0);
    return ChooseOption(100, 100, on[0], "A", on[1], "B", on[2], "C", on[3], "D");
  }
};

TEST_F(MenuTest, StartsOnTheFirstEnabledOptionAndSkipsDisabledOnes) {
  const struct {
    int on[4];
    int bits;
    uint32_t hold_ms;
    int result;
  } cases[] = {
      {{0, 1, 0, 0}, 0, 0, 1},                   // title without a save
      {{0, 1, 0, 0}, INPUT_DOWN, 50, 1},         // nowhere else to go
      {{0, 1, 0, 0}, INPUT_UP, 50, 1},
      {{1, 1, 0, 0}, 0, 0, 0},                   // title with a save
      {{1, 0, 1, 0}, INPUT_DOWN, 50, 2},         // 0 -> 2
      {{1, 0, 1, 0}, INPUT_DOWN, 250, 0},        // 0 -> 2 -> wraps to 0
      {{1, 0, 1, 0}, INPUT_UP, 50, 2},           // wraps from 0 to 2
      {{1, 1, 1, 1}, INPUT_DOWN, 50, 1},         // one row at once ...
      {{1, 1, 1, 1}, INPUT_DOWN, 250, 2},        // ... then one every 160 ms
      {{1, 1, 1, 1}, INPUT_DOWN, 600, 0},        // 3 wraps to 0
      {{1, 1, 1, 1}, INPUT_DOWN | INPUT_UP, 50, 0},  // down then up in one pass
      {{0, 0, 0, 0}, INPUT_DOWN, 50, 3},         // nothing enabled: stays on 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on[0] << c.on[1] << c.on[2] << c.on[3] << " bits "
                                    << c.bits << " for " << c.hold_ms);
    EXPECT_EQ(Run(c.on, c.bits, c.hold_ms), c.result);
  }
}

TEST_F(MenuTest, AHeldButtonFromBeforeIsNotTakenAsAnAnswer) {
  // Button 1 held from the start until 500 ms, down at 1 s, button 1 again at 2 s.
  HeadlessSetInput([](uint32_t now, int64_t, HeadlessInput& in) {
    if (now < 500 || now >= 2000) in.bits |= INPUT_BUTTON1;
    if (now >= 1000 && now < 1050) in.bits |= INPUT_DOWN;
  });
  HeadlessSetClockMs(0);
  EXPECT_EQ(ChooseOption(100, 100, 1, "A", 1, "B", 0, "", 0, ""), 1);
  EXPECT_GE(timeGetTime(), 2000u);
}

TEST_F(MenuTest, DrawsTextsWhiteAndTheCursorYellowOnTheFrontScreen) {
  HeadlessSetInput(PressButton1(500, 100000));
  HeadlessSetClockMs(0);
  EXPECT_EQ(ChooseOption(250, 210, 1, "YES", 1, "NO", 0, "", 0, ""), 0);
  EXPECT_GT(CountPixels(SCREEN_FRONT, 250, 210, 268, 230, kCursorYellow), 10);
  EXPECT_EQ(CountPixels(SCREEN_FRONT, 250, 235, 268, 255, kCursorYellow), 0);
  EXPECT_GT(CountPixels(SCREEN_FRONT, 270, 210, 310, 230, kWhite), 10);
  EXPECT_GT(CountPixels(SCREEN_FRONT, 270, 235, 310, 255, kWhite), 10);
  EXPECT_EQ(CountPixels(SCREEN_BACK, 250, 210, 268, 230, kCursorYellow), 0)
      << "the cursor never reaches the back screen";
}

TEST_F(MenuTest, AClosingWindowReturnsTheCursorAndStillConfirms) {
  sounds[3] = LoadSoundFile(SULVANETH_BUILD_DIR "/data/snd03.wav");
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) {
    in.closing = true;
    in.bits = INPUT_DOWN;
  });
  EXPECT_EQ(ChooseOption(100, 100, 0, "", 1, "B", 1, "C", 0, ""), 2)
      << "one pass runs: the held down moves the cursor once";
  EXPECT_TRUE(SoundLogged(SoundEvent::kPlay, "snd03.wav"));
}

}  // namespace

namespace {

// A damaged data file stops the game before the title with a message that
// names it.
TEST_F(TitleTest, AMissingDataFileStopsTheGameNamingIt) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ASSERT_EQ(std::remove("data/map03.dat"), 0);
  EXPECT_EXIT(WinMain(), ::testing::ExitedWithCode(2), "map03.dat: cannot be opened");
}

const char kNoDataLine[] =
    "sulvaneth: the game's data folder ./data/ is missing (No such file or directory): run the game from the "
    "folder that holds data/\n";

std::vector<std::string> FolderList(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Started from a folder without ./data/, the game says so in one line, and
// says nothing else: no file is tried. On the real kit too, where nothing
// is started for it (no window, no sound) and nothing is written.
TEST_F(TitleTest, AMissingDataFolderIsTheOneLineSaid) {
  GTEST_FLAG_SET(death_test_style, "fast");
  std::filesystem::remove_all("data");
  const std::string line = std::regex_replace(kNoDataLine, std::regex(R"([().])"), R"(\$&)");
  EXPECT_EXIT(WinMain(), ::testing::ExitedWithCode(2), "^" + line + "$");
  const std::vector<std::string> before = FolderList(".");
  EXPECT_EXIT(
      {
        ShutDownKit();
        KitUseHeadless(false);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        WinMain();
      },
      ::testing::ExitedWithCode(2), "^" + line + "$");
  EXPECT_EQ(FolderList("."), before) << "nothing is written";
}

// With a display, the line comes with a box that says it. A SIGTERM or
// Ctrl+C while the box waits ends the game, and the box with it. Needs
// Xvfb for the display.
TEST_F(TitleTest, TheMissingDataBoxGoesWithTheGame) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  const std::string display = ":" + std::to_string(200 + getpid() % 500);
  const pid_t server = fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 3000 && !std::filesystem::exists(socket); ++i) usleep(10000);  // hang guard: 30 s
  std::filesystem::remove_all("data");
  const std::vector<std::string> before = FolderList(".");
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      dup2(said[1], STDERR_FILENO);
      ShutDownKit();
      KitUseHeadless(false);
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      WinMain();
      _exit(9);
    }
    close(said[1]);
    // The box is up once the game has a process of its own for it.
    const std::string children = "/proc/" + std::to_string(game) + "/task/" + std::to_string(game) + "/children";
    std::string box;
    for (int i = 0; i < 3000 && box.empty(); ++i) {  // hang guard: 30 s
      std::ifstream in(children);
      if (!(in >> box)) usleep(10000);
    }
    EXPECT_FALSE(box.empty()) << "no box was shown";
    usleep(200000);  // let it draw
    ASSERT_EQ(kill(game, signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    if (!box.empty()) {
      EXPECT_TRUE(GoneWithin30s(std::stoi(box))) << "the box's process is still there";
      if (!ProcessGone(std::stoi(box))) kill(std::stoi(box), SIGKILL);
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(said[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(said[0]);
    EXPECT_EQ(text, kNoDataLine);
  }
  EXPECT_EQ(FolderList("."), before) << "nothing is written";
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

// A damaged save is not loaded: the title says why, and Z begins a new game.
TEST_F(TitleTest, ADamagedSaveIsRefusedAndANewGameBegins) {
  scratch_.WriteFile("data/save.dat", "0\n85\n34\n1\n77\n");  // level 77, and cut short
  bool notice_shown = false;
  PrologueReader prologue;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= 3000 && now < 3100) in.bits |= INPUT_BUTTON1;  // LOAD
    if (now >= 4000 && now < 4010) {
      notice_shown |= CountPixels(SCREEN_FRONT, 20, 390, 480, 410, Rgb565(255, 128, 128)) > 50;
    }
    if (now >= 5000 && now < 5100) in.bits |= INPUT_BUTTON1;  // on to a new game
    if (now >= 5100) prologue.Poll(now, in);
    in.keys[SCAN_ESC] = now >= 7000;
  });
  EXPECT_EQ(WinMain(), 0);
  EXPECT_TRUE(notice_shown);
  EXPECT_EQ(combatants[0].level, 1) << "a new game";
  std::FILE* f = std::fopen("data/save.dat", "r");
  ASSERT_NE(f, nullptr);
  char buf[64] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 13u) << "the file is left as it was";
  std::fclose(f);
}

// However long the reason a save is refused, the notice shows all of it in
// lines that stay on the screen, 8 pixels a letter.
TEST_F(TitleTest, TheDamagedSaveNoticeWrapsItsReason) {
  scratch_.WriteFile("data/save.dat", "0\n85\n34\n\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\n");
  std::vector<std::pair<int, std::string>> lines;  // x and text of the reason's lines
  HeadlessWatchText([&](int x, int y, const char* text) {
    if (y > 300 && x == 20 && static_cast<unsigned char>(text[0]) < 0x80) lines.push_back({x, text});
  });
  PrologueReader prologue;
  HeadlessSetInput([&](uint32_t now, int64_t, HeadlessInput& in) {
    if (now >= 3000 && now < 3100) in.bits |= INPUT_BUTTON1;  // LOAD
    if (now >= 5000 && now < 5100) in.bits |= INPUT_BUTTON1;  // on to a new game
    if (now >= 5100) prologue.Poll(now, in);
    in.keys[SCAN_ESC] = now >= 7000;
  });
  EXPECT_EQ(WinMain(), 0);
  HeadlessWatchText({});
  const std::string reason = load_error;
  ASSERT_GT(reason.size(), 80u) << reason;
  auto letters = [](std::string text) {  // a line may end where a space was
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  std::string joined;
  for (const auto& [x, text] : lines) {
    EXPECT_LE(x + 8 * static_cast<int>(text.size()), 640 - 20) << text;
    joined += text;
  }
  EXPECT_GE(lines.size(), 2u);
  EXPECT_EQ(letters(joined), letters(reason));
}

}  // namespace
