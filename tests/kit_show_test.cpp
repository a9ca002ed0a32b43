// What the window is shown: a front only when its pixels changed, from polls
// at most once a 1/60 s tick; and once the window closes, nothing is shown
// and nothing waits. And whether there is a GPU to show it with.
#include <unistd.h>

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

// A GPU is only there for the kit when a device of one can be opened: a
// render or card node of the kernel's DRM, or an NVIDIA device; anything
// else under the device folder is no GPU.
TEST(KitGpuTest, AGpuIsADeviceThatOpens) {
  char name[] = "/tmp/kit_dev_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::filesystem::path dev = name;
  auto make = [&](const char* file) {
    std::filesystem::create_directories((dev / file).parent_path());
    std::ofstream(dev / file) << "";
  };
  EXPECT_FALSE(kit::GpuDeviceIn(name)) << "an empty folder";
  EXPECT_FALSE(kit::GpuDeviceIn((dev / "missing").c_str())) << "no folder";
  for (const char* other : {"dri/by-path/pci-card", "dri/cardX", "nvidiactl", "nvidia-uvm", "fb0", "renderD128"})
    make(other);
  EXPECT_FALSE(kit::GpuDeviceIn(name)) << "no GPU among these";
  for (const char* gpu : {"dri/renderD128", "dri/card0", "nvidia0"}) {
    SCOPED_TRACE(gpu);
    make(gpu);
    EXPECT_TRUE(kit::GpuDeviceIn(name));
    if (geteuid() != 0) {  // a device this user may not open is none of its
      std::filesystem::permissions(dev / gpu, std::filesystem::perms::none);
      EXPECT_FALSE(kit::GpuDeviceIn(name));
    }
    std::filesystem::remove(dev / gpu);
  }
  std::filesystem::remove_all(dev);
}

}  // namespace
