// What the window is shown: a front only when its pixels changed, from polls
// at most once a 1/60 s tick; and once the window closes, nothing is shown
// and nothing waits. And whether there is a GPU to show it with.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kit/kit_internal.h"
#include "kit_fixture.h"

namespace {

using KitShowTest = KitTest;

const PackedColor kYellow = 0xFFF0;

// Presents of an unchanged picture are not shown again, yet every one still
// lasts its tick.
TEST_F(KitShowTest, OnlyPresentsThatChangeThePictureAreShown) {
  for (int i = 0; i < 10; ++i) PresentFrame();  // black, as the window already shows
  EXPECT_EQ(HeadlessShownCount(), 0);
  EXPECT_EQ(timeGetTime(), 166u);

  DrawRectangle(0, 0, 10, 10, kYellow, 1);
  PresentFrame();
  EXPECT_EQ(HeadlessShownCount(), 1);
  for (int i = 0; i < 10; ++i) CopyBackToFront();
  EXPECT_EQ(HeadlessShownCount(), 1);
  EXPECT_EQ(timeGetTime(), 350u);

  // Drawing the same pixels again changes nothing that shows.
  DrawRectangle(0, 0, 10, 10, kYellow, 1);
  PresentFrame();
  EXPECT_EQ(HeadlessShownCount(), 1);
  ClearDrawTarget();
  PresentFrame();
  EXPECT_EQ(HeadlessShownCount(), 2);
}

// A menu redraws its cursor on the front every 10 ms, and a message blinks
// its arrow every 50 ms: only the blinks are shown.
TEST_F(KitShowTest, RedrawingTheFrontShowsOnlyWhatChanged) {
  SetDrawTarget(SCREEN_FRONT);
  for (int i = 0; i < 100; ++i) {  // one second
    DrawRectangle(100, 100, 110, 110, kYellow, 1);
    WaitMilliseconds(10);
    ReadInputBits(INPUT_KEYS_AND_PAD1);
    PumpWindowMessages();
  }
  EXPECT_EQ(HeadlessShownCount(), 1);

  PackedColor arrow = 0;
  for (int i = 0; i < 20; ++i) {  // one second
    arrow = arrow == 0 ? kYellow : 0;
    DrawRectangle(200, 200, 210, 210, arrow, 1);
    WaitMilliseconds(50);
    PumpWindowMessages();
  }
  EXPECT_EQ(HeadlessShownCount(), 21);
}

// Drawn on at every poll, the front is still shown at most once a tick; a
// picture drawn in the tick of the last show is shown at a poll in the next.
TEST_F(KitShowTest, PollsShowTheFrontAtMostOnceATick) {
  SetDrawTarget(SCREEN_FRONT);
  for (int i = 0; i < 1000; ++i) {  // one second of 1 ms polls
    DrawRectangle(i % SCREEN_W, 0, i % SCREEN_W + 1, 1, i + 1, 1);
    PumpWindowMessages();
  }
  EXPECT_GE(HeadlessShownCount(), 59);
  EXPECT_LE(HeadlessShownCount(), 61);

  HeadlessSetClockMs(2000);  // the start of a tick (2000 to 2016.7 ms)
  DrawRectangle(0, 10, 1, 11, kYellow, 1);
  PumpWindowMessages();
  const int shown = HeadlessShownCount();
  DrawRectangle(0, 20, 1, 21, kYellow, 1);
  PumpWindowMessages();  // the same tick: not yet
  EXPECT_EQ(HeadlessShownCount(), shown);
  HeadlessAdvanceMs(17);
  PumpWindowMessages();
  EXPECT_EQ(HeadlessShownCount(), shown + 1);
}

// Once the window is closing, presents, waits, polls and reads return at
// once: the clock stands still and nothing is shown.
TEST_F(KitShowTest, OnceClosingNothingWaitsOrIsShown) {
  for (const double flip_ms : {0.0, 40.0}) {
    SCOPED_TRACE(flip_ms);
    ShutDownKit();
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    HeadlessSetFlipMs(flip_ms);
    HeadlessSetClockMs(1000);
    HeadlessSetInput([](uint32_t, int64_t poll, HeadlessInput& in) { in.closing = poll >= 1; });
    PumpWindowMessages();
    EXPECT_NE(PumpWindowMessages(), 0);
    EXPECT_EQ(timeGetTime(), 1001u) << "the poll that saw the close took no time";

    SetDrawTarget(SCREEN_BACK);
    DrawRectangle(0, 0, 50, 50, kYellow, 1);
    PresentFrame();
    CopyBackToFront();
    WaitMilliseconds(5000);
    SetDrawTarget(SCREEN_FRONT);
    DrawRectangle(60, 0, 70, 50, kYellow, 1);
    for (int i = 0; i < 100; ++i) {
      ReadInputBits(INPUT_KEYS_AND_PAD1);
      IsKeyDown(SCAN_ESC);
      PumpWindowMessages();
    }
    EXPECT_EQ(timeGetTime(), 1001u);
    EXPECT_EQ(HeadlessShownCount(), 0);
    EXPECT_EQ(HeadlessPresentCount(), 2) << "presents still count";
    EXPECT_EQ(KitPixel(SCREEN_FRONT, 0, 0), kYellow) << "the front still takes the back";
  }
}

}  // namespace

namespace {

// A GPU is only there for the kit when a device of one opens: a render
// node of the kernel's DRM or an NVIDIA device. A display-only card node, a
// node whose driver is missing, a plain file of a device's name and anything
// else under the device folder are no GPU, whoever runs the game.
TEST(KitGpuTest, AGpuIsADeviceThatOpens) {
  char name[] = "/tmp/kit_dev_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::filesystem::path dev = name;
  std::filesystem::create_directories(dev / "dri");
  auto node = [&](const char* file, unsigned major, unsigned minor) {
    return mknod((dev / file).c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
  };
  EXPECT_FALSE(kit::GpuDeviceIn(name)) << "an empty folder";
  EXPECT_FALSE(kit::GpuDeviceIn((dev / "missing").c_str())) << "no folder";
  for (const char* file : {"dri/renderD128", "nvidia0", "dri/by-path", "nvidiactl"}) std::ofstream(dev / file) << "";
  EXPECT_FALSE(kit::GpuDeviceIn(name)) << "plain files of a device's name";
  for (const char* file : {"dri/renderD128", "nvidia0"}) std::filesystem::remove(dev / file);
  // Character devices need the right to make them; the null device stands
  // in for one that opens, major 240 (kept for local use) for one whose
  // driver is missing.
  if (!node("dri/card0", 1, 3)) {
    std::filesystem::remove_all(dev);
    GTEST_SKIP() << "device nodes cannot be made here";
  }
  ASSERT_TRUE(node("dri/renderD128", 240, 0) && node("nvidia0", 240, 1) && node("nvidia-uvm", 1, 3) &&
              node("fb0", 1, 3));
  EXPECT_FALSE(kit::GpuDeviceIn(name)) << "a display-only card node, nodes without a driver, other devices";
  for (const char* gpu : {"dri/renderD128", "nvidia0"}) {
    SCOPED_TRACE(gpu);
    std::filesystem::remove(dev / gpu);
    ASSERT_TRUE(node(gpu, 1, 3));
    EXPECT_TRUE(kit::GpuDeviceIn(name));
    if (geteuid() != 0) {  // a device this user may not open is none of its
      std::filesystem::permissions(dev / gpu, std::filesystem::perms::none);
      EXPECT_FALSE(kit::GpuDeviceIn(name));
    }
    std::filesystem::remove(dev / gpu);
  }
  std::filesystem::remove_all(dev);
}

// LIBGL_ALWAYS_SOFTWARE asks for drawing on the CPU only as Mesa reads it.
TEST(KitGpuTest, MesaSwitchesReadAsMesaReadsThem) {
  for (const char* yes : {"1", "true", "TRUE", "y", "Yes"}) EXPECT_TRUE(kit::MesaSaysYes(yes)) << yes;
  for (const char* no : {"0", "false", "False", "n", "no", "", "2", "on"}) EXPECT_FALSE(kit::MesaSaysYes(no)) << no;
  EXPECT_FALSE(kit::MesaSaysYes(nullptr));
}

}  // namespace
