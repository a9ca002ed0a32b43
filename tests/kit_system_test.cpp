// Start and stop, the closing window, scripted input, RandomUpTo, and the
// kit's log file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "kit/kit_internal.h"
#include "kit_fixture.h"
#include "tests/support/processes.h"

namespace {

using KitSystemTest = KitTest;

TEST_F(KitSystemTest, ClosingStaysClosingAndWaitsReturnAtOnce) {
  // The script says closing at poll 2 only; the kit keeps it from then on.
  HeadlessSetInput([](uint32_t, int64_t poll, HeadlessInput& in) { in.closing = poll == 2; });
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_NE(PumpWindowMessages(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_NE(PumpWindowMessages(), 0);
  const uint32_t before = timeGetTime();
  WaitMilliseconds(5000);
  EXPECT_EQ(timeGetTime(), before);
  // A new start opens a new window.
  ShutDownKit();
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  EXPECT_EQ(PumpWindowMessages(), 0);
}

// Once the window is closing nothing more is loaded, so that a close during
// the loading at start-up ends the program at once: no picture, sound or
// music is read, nothing is drawn, and no line says a file was refused.
TEST_F(KitSystemTest, OnceClosingNothingIsLoaded) {
  WriteBmp(Path("pic.bmp"), {2, 2, {0x1234, 0x1234, 0x1234, 0x1234}});
  const std::string wav = SULVANETH_BUILD_DIR "/data/snd00.wav";
  ImageHandle tiles[4];
  ASSERT_NE(LoadImageFile(Path("pic.bmp").c_str()), -1);
  ASSERT_NE(LoadSoundFile(wav.c_str()), -1);

  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  ASSERT_NE(PumpWindowMessages(), 0);
  EXPECT_EQ(LoadImageFile(Path("pic.bmp").c_str()), -1);
  EXPECT_EQ(LoadImageTiles(Path("pic.bmp").c_str(), 4, 2, 2, 1, 1, tiles), -1);
  EXPECT_EQ(LoadSoundFile(wav.c_str()), -1);
  EXPECT_EQ(LoadSoundFile(Path("missing.wav").c_str()), -1);
  StartMusicFile(Path("missing.ogg").c_str(), PLAY_LOOP);
  DrawImageFile(0, 0, Path("pic.bmp").c_str(), 0);
  EXPECT_EQ(BackPixel(0, 0), 0);
  EXPECT_TRUE(HeadlessLogLines().empty());
}

TEST_F(KitSystemTest, ClosingSeenByAnInputReadAlsoCounts) {
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  ReadInputBits(INPUT_KEYS_AND_PAD1);
  HeadlessSetInput({});
  EXPECT_NE(PumpWindowMessages(), 0);
}

TEST_F(KitSystemTest, ScriptedInputIsReadAnewAtEveryCall) {
  std::vector<std::pair<uint32_t, int64_t>> calls;
  HeadlessSetInput([&](uint32_t now, int64_t poll, HeadlessInput& in) {
    calls.push_back({now, poll});
    if (poll < 2) in.bits = INPUT_DOWN | INPUT_BUTTON1;
    if (poll == 3) in.keys[SCAN_ESC] = true;
    in.keys[SCAN_F5] = now >= 4;
  });
  EXPECT_EQ(ReadInputBits(INPUT_KEYS_AND_PAD1), INPUT_DOWN | INPUT_BUTTON1);
  EXPECT_EQ(ReadInputBits(INPUT_KEYS_AND_PAD1), INPUT_DOWN | INPUT_BUTTON1);
  EXPECT_EQ(ReadInputBits(INPUT_KEYS_AND_PAD1), 0);  // released: nothing stays held
  EXPECT_EQ(IsKeyDown(SCAN_ESC), 1);
  EXPECT_EQ(IsKeyDown(SCAN_F5), 1);
  EXPECT_EQ(IsKeyDown(SCAN_ESC), 0);
  EXPECT_EQ(IsKeyDown(999), 0);
  const std::vector<std::pair<uint32_t, int64_t>> expect = {{0, 0}, {1, 1}, {2, 2},
                                                            {3, 3}, {4, 4}, {5, 5}, {6, 6}};
  EXPECT_EQ(calls, expect);
  HeadlessSetInput({});
  EXPECT_EQ(ReadInputBits(INPUT_KEYS_AND_PAD1), 0);
}

TEST_F(KitSystemTest, StartsAndStopsManyTimes) {
  WriteBmp(Path("p.bmp"), {1, 1, {0x07E0}});
  for (int i = 0; i < 20; ++i) {
    ShutDownKit();
    ShutDownKit();  // twice is harmless
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    EXPECT_EQ(KitScreenHash(SCREEN_BACK), KitScreenHash(SCREEN_FRONT));  // both black again
    const ImageHandle h = LoadImageFile(Path("p.bmp").c_str());
    SetDrawTarget(SCREEN_BACK);
    DrawImageAt(0, 0, h, 0);
    DrawTextAt(10, 10, "\x83\x5C", 0xFFFF, 0);
    EXPECT_EQ(BackPixel(0, 0), 0x07E0);
  }
  // Handles do not outlive the kit that gave them.
  const ImageHandle h = LoadImageFile(Path("p.bmp").c_str());
  ShutDownKit();
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  SetDrawTarget(SCREEN_BACK);
  DrawImageAt(0, 0, h, 0);
  EXPECT_EQ(BackPixel(0, 0), 0);
}

TEST_F(KitSystemTest, RandomIsUniformAndReproducible) {
  HeadlessSeedRandom(1234);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(RandomUpTo(1000));
  HeadlessSeedRandom(1234);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomUpTo(1000), first[i]);

  const struct {
    int n, draws;
  } cases[] = {{0, 100}, {1, 20000}, {2, 30000}, {6, 70000}, {99, 200000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<int> counts(c.n + 1, 0);
    for (int i = 0; i < c.draws; ++i) {
      const int r = RandomUpTo(c.n);
      ASSERT_GE(r, 0);
      ASSERT_LE(r, c.n);
      ++counts[r];
    }
    const double mean = double(c.draws) / (c.n + 1);
    for (int k = 0; k <= c.n; ++k) EXPECT_NEAR(counts[k], mean, 6 * std::sqrt(mean)) << k;
  }
  for (int i = 0; i < 1000; ++i) {
    const int r = RandomUpTo(INT_MAX);
    EXPECT_GE(r, 0);
  }
  EXPECT_EQ(RandomUpTo(-3), 0);
}

// Without a seed, the start seeds from the (virtual) clock: the same start
// time gives the same numbers, another one others.
TEST_F(KitSystemTest, StartSeedsFromTheClock) {
  auto draws = [](uint32_t clock) {
    ShutDownKit();
    KitUseHeadless(true);
    HeadlessSetClockMs(clock);
    EXPECT_EQ(StartKit(), 0);
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(RandomUpTo(1 << 20));
    return v;
  };
  EXPECT_EQ(draws(100), draws(100));
  EXPECT_NE(draws(100), draws(101));
}

// AppLog.txt is rewritten only where it is a regular file of its own: a
// symlink in its place is not followed (its target keeps its bytes), and
// neither a symlink, a folder nor a FIFO is written; each time one line
// says that the log is not written, and the kit's lines still reach stderr.
TEST_F(KitSystemTest, AppLogIsWrittenOnlyAsARegularFile) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  auto start_and_log = [] {
    ShutDownKit();
    KitUseHeadless(true);
    HeadlessWriteAppLog(true);
    EXPECT_EQ(StartKit(), 0);
    LoadImageFile("missing.bmp");
  };
  auto read = [](const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  std::ofstream("AppLog.txt") << "the last run's lines\n";
  start_and_log();
  EXPECT_EQ(read("AppLog.txt"), "cannot load the picture missing.bmp: it cannot be opened\n");
  std::filesystem::remove("AppLog.txt");

  std::ofstream("target.txt") << "keep";
  std::filesystem::create_symlink("target.txt", "AppLog.txt");
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  // A reader on the FIFO, so that an open for writing never waits even if
  // the kit forgot not to.
  const int reader = open("fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::ofstream("linked.txt") << "keep too";
  for (const char* in_place : {"target.txt", "nowhere.txt", "folder", "fifo", "linked.txt"}) {
    SCOPED_TRACE(in_place);
    std::filesystem::remove("AppLog.txt");
    const std::string name = in_place;
    if (name == "target.txt" || name == "nowhere.txt")
      std::filesystem::create_symlink(in_place, "AppLog.txt");
    else if (name == "linked.txt")  // another name of the same file
      std::filesystem::create_hard_link(in_place, "AppLog.txt");
    else
      std::filesystem::rename(in_place, "AppLog.txt");
    testing::internal::CaptureStderr();
    start_and_log();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(HeadlessLogLines().size(), 2u);
    EXPECT_EQ(HeadlessLogLines()[0].rfind("the log AppLog.txt is not written: ", 0), 0u)
        << HeadlessLogLines()[0];
    EXPECT_NE(said.find("sulvaneth: cannot load the picture missing.bmp"), std::string::npos) << said;
    if (name == "folder" || name == "fifo") std::filesystem::rename("AppLog.txt", in_place);
  }
  EXPECT_EQ(read("target.txt"), "keep");
  EXPECT_EQ(read("linked.txt"), "keep too");
  EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
  close(reader);
  ShutDownKit();
  ASSERT_EQ(chdir(here), 0);
}

// While a fault's box waits, a SIGTERM or Ctrl+C ends the game at once, and
// the processes it started for the box with it: no box stays on the screen.
TEST_F(KitSystemTest, ASignalWhileTheBoxWaitsEndsItsProcessToo) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      kit::EndWithChildrenOnSignal();
      const pid_t box = fork();
      if (box == 0) {
        for (;;) pause();
      }
      if (write(told[1], &box, sizeof box) != sizeof box) _exit(3);
      for (;;) pause();
    }
    close(told[1]);
    pid_t box = 0;
    ASSERT_EQ(read(told[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
    close(told[0]);
    ASSERT_EQ(kill(game, signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    // The box's process, left to init, is gone or waits only to be reaped.
    EXPECT_TRUE(GoneWithin30s(box)) << "the box's process " << box << " is still there";
    if (!ProcessGone(box)) kill(box, SIGKILL);
  }
}

// One copy of the game a user and display: a second one ends itself with
// code 0 and one line on the terminal, before it writes anything. The
// first copy's AppLog.txt keeps its lines.
TEST_F(KitSystemTest, ASecondCopyTouchesNothingOfTheFirsts) {
  std::map<std::string, std::string> kept;
  for (const char* name : {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* value = getenv(name)) kept[name] = value;
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  setenv("DISPLAY", ":second-copy-test", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  const int first = open(kit::InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(first, 0);
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0) << "the first copy's lock";
  std::ofstream(Path("AppLog.txt")) << "the first copy's line\n";
  EXPECT_EXIT(
      {
        ShutDownKit();
        KitUseHeadless(false);
        if (chdir(dir_.c_str()) != 0) std::exit(3);
        StartKit();
        std::exit(4);
      },
      ::testing::ExitedWithCode(0), "^sulvaneth: another copy is already running\n$");
  std::ifstream in(Path("AppLog.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the first copy's line\n");
  close(first);
  for (const char* name : {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    kept.count(name) ? setenv(name, kept[name].c_str(), 1) : unsetenv(name);
}

}  // namespace
