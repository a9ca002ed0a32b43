// The headless back end's virtual clock: presents, waits and polls.
#include "kit_fixture.h"

namespace {

using KitClockTest = KitTest;

TEST_F(KitClockTest, PresentsAdvanceToTheNextSixtiethOfASecond) {
  const struct {
    uint32_t start_ms;
    std::vector<uint32_t> after;  // timeGetTime after each present
  } cases[] = {
      {0, {16, 33, 50, 66, 83, 100}},  // exact ticks, never drifting
      {5, {16, 33}},                   // from between ticks to the next one
      {16, {16, 33}},                  // 16 ms is still before the tick at 16.67
      {17, {33}},
      {1000, {1016, 1033}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start_ms);
    HeadlessSetClockMs(c.start_ms);
    for (uint32_t expect : c.after) {
      PresentFrame();
      EXPECT_EQ(timeGetTime(), expect);
    }
  }
  HeadlessSetClockMs(0);
  for (int i = 0; i < 600; ++i) CopyBackToFront();
  EXPECT_EQ(timeGetTime(), 10000u);
}

// A flip never takes 0 ms: right on a tick it takes a whole tick.
TEST_F(KitClockTest, FlipTimesAreSixteenOrSeventeen) {
  uint32_t last = timeGetTime();
  for (int i = 0; i < 100; ++i) {
    PresentFrame();
    const uint32_t d = timeGetTime() - last;
    EXPECT_TRUE(d == 16 || d == 17) << d;
    last = timeGetTime();
  }
}

TEST_F(KitClockTest, FixedFlipTime) {
  HeadlessSetFlipMs(40);
  PresentFrame();
  PresentFrame();
  EXPECT_EQ(timeGetTime(), 80u);
  HeadlessSetFlipMs(0);
  PresentFrame();
  EXPECT_EQ(timeGetTime(), 83u);
}

TEST_F(KitClockTest, WaitsAdvanceByTheirTimeAndPollsByTheStep) {
  WaitMilliseconds(250);
  EXPECT_EQ(timeGetTime(), 250u);
  WaitMilliseconds(0);
  WaitMilliseconds(-5);
  EXPECT_EQ(timeGetTime(), 250u);
  HeadlessAdvanceMs(50);
  EXPECT_EQ(timeGetTime(), 300u);
  // Every window poll and input read takes the poll step.
  PumpWindowMessages();
  ReadInputBits(INPUT_KEYS_AND_PAD1);
  IsKeyDown(SCAN_ESC);
  EXPECT_EQ(timeGetTime(), 303u);
  HeadlessSetPollStepMs(0.25);
  for (int i = 0; i < 8; ++i) PumpWindowMessages();
  EXPECT_EQ(timeGetTime(), 305u);
}

// The game's frame pacing: poll until 16 ms have gone by. It ends.
TEST_F(KitClockTest, BusyWaitOnPollsEnds) {
  const uint32_t start = timeGetTime();
  int polls = 0;
  while (timeGetTime() - start < 16 && !PumpWindowMessages()) ++polls;
  EXPECT_EQ(polls, 16);
}

TEST_F(KitClockTest, MillisecondClockWrapsAround) {
  HeadlessSetClockMs(0xFFFFFFF0u);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  const uint32_t before = timeGetTime();
  PresentFrame();
  const uint32_t d = timeGetTime() - before;
  EXPECT_GE(d, 1u);
  EXPECT_LE(d, 17u);
  WaitMilliseconds(100);
  EXPECT_LT(timeGetTime(), 200u);  // past 2^32 ms: small again
  EXPECT_EQ(timeGetTime() - before, d + 100);
}

// Settings made for one test do not leak into the next StartKit.
TEST_F(KitClockTest, SettingsResetAtShutDown) {
  HeadlessSetClockMs(5000);
  HeadlessSetFlipMs(40);
  HeadlessSetPollStepMs(10);
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.bits = INPUT_UP; });
  ShutDownKit();
  ASSERT_EQ(StartKit(), 0);
  EXPECT_EQ(timeGetTime(), 0u);
  PresentFrame();
  EXPECT_EQ(timeGetTime(), 16u);
  EXPECT_EQ(ReadInputBits(INPUT_KEYS_AND_PAD1), 0);
  EXPECT_EQ(timeGetTime(), 17u);
  EXPECT_EQ(HeadlessPresentCount(), 1);
}

}  // namespace
