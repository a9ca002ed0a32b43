// The start-up flip test and PaceFrame on the virtual clock.
#include <gtest/gtest.h>

#include "core/frame_pacing.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"

namespace {

// Each test builds on this fixture, which starts the kit and sets every poll to advance the
// virtual clock by a quarter millisecond, so waits end close to their target.
class PacingTest : public GameTest {
 protected:
  PacingTest() : GameTest(false) {}
  void SetUp() override {
    GameTest::SetUp();
    // ASSERT ends the test if the kit does not start, so no later step runs against a kit that is
    // not running.
    ASSERT_EQ(StartKit(), 0);
    HeadlessSetPollStepMs(0.25);
  }
};

// Flips of 15, 16 and 17 ms set vsync_ok and stop after one present. Any other flip time runs all
// 30 presents and leaves vsync_ok at 0; a 14 ms flip, for example, counts 30.
TEST_F(PacingTest, FlipTestStopsAtTheFirstFlipOf15To17Ms) {
  const struct {
    double flip_ms;
    int vsync_ok;
    int flips;
  } cases[] = {{15, 1, 1}, {16, 1, 1}, {17, 1, 1}, {14, 0, 30}, {18, 0, 30}, {33, 0, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flip_ms);
    HeadlessSetFlipMs(c.flip_ms);
    // Counting from the value before the call keeps presents from earlier cases in the loop out of
    // the check.
    const int before = HeadlessPresentCount();
    RunFlipTest();
    EXPECT_EQ(vsync_ok, c.vsync_ok);
    EXPECT_EQ(HeadlessPresentCount() - before, c.flips);
  }
}

// At 60 Hz the flips take 16 or 17 ms, both inside the accepted window.
TEST_F(PacingTest, SixtyHertzPresentsPassTheFlipTest) {
  HeadlessSetFlipMs(0);  // to the next 1/60 s tick
  RunFlipTest();
  EXPECT_EQ(vsync_ok, 1);
}

TEST_F(PacingTest, WithoutVsyncEveryFrameLastsAtLeast16Ms) {
  // With vsync_ok cleared, PaceFrame itself must wait out the rest of the frame.
  vsync_ok = 0;
  HeadlessSetFlipMs(3);
  // PaceFrame measures the frame from last_frame_ms, so it is set to the current time first.
  last_frame_ms = static_cast<int32_t>(timeGetTime());
  for (int i = 0; i < 10; i++) {
    const uint32_t start = timeGetTime();
    PresentFrame();
    PaceFrame();
    // The 3 ms flip leaves at least 13 ms for PaceFrame to wait, and the frame ends before 18 ms.
    EXPECT_GE(timeGetTime() - start, 16u);
    EXPECT_GE(frame_seconds, 0.016);
    EXPECT_LT(frame_seconds, 0.018);
  }
}

TEST_F(PacingTest, WithVsyncPaceFrameOnlyMeasures) {
  // With vsync_ok set, PaceFrame records the 5 ms flip without waiting; the tolerance allows for
  // poll steps.
  vsync_ok = 1;
  HeadlessSetFlipMs(5);
  last_frame_ms = static_cast<int32_t>(timeGetTime());
  PresentFrame();
  PaceFrame();
  EXPECT_NEAR(frame_seconds, 0.005, 0.0011);
}

TEST_F(PacingTest, AFrameAfterALongPauseIsCappedAtOneSecond) {
  const struct {
    double pause_ms;
    double seconds;
  } cases[] = {{400, 0.4}, {999, 0.999}, {1000, 1.0}, {5000, 1.0}, {600000, 1.0}};
  // The pause advances the clock directly, with no present. A 5000 ms pause still reports 1.0 s.
  vsync_ok = 1;
  for (const auto& c : cases) {
    last_frame_ms = static_cast<int32_t>(timeGetTime());
    HeadlessAdvanceMs(c.pause_ms);
    PaceFrame();
    EXPECT_NEAR(frame_seconds, c.seconds, 0.002) << c.pause_ms;
  }
}

TEST_F(PacingTest, TheClocksWrapAroundDoesNotDisturbTheFrameTime) {
  vsync_ok = 0;
  HeadlessSetFlipMs(2);
  // This is 8 ms before 2^32, so the 16 ms frame crosses the wrap.
  HeadlessSetClockMs(0xFFFFFFF8u);
  last_frame_ms = static_cast<int32_t>(timeGetTime());
  PresentFrame();
  PaceFrame();  // the clock passes 2^32 during this wait
  EXPECT_LT(timeGetTime(), 100u);
  EXPECT_GE(frame_seconds, 0.016);
  EXPECT_LT(frame_seconds, 0.018);
}

// Without vsync the rest of a frame is slept away, not spent polling.
TEST_F(PacingTest, TheWaitSleepsRatherThanPolls) {
  vsync_ok = 0;
  HeadlessSetFlipMs(3);
  int polls = 0;
  // The input hook runs once per poll, so it counts how often the wait polls.
  HeadlessSetInput([&](uint32_t, int64_t, HeadlessInput&) { ++polls; });
  last_frame_ms = static_cast<int32_t>(timeGetTime());
  PresentFrame();
  PaceFrame();
  EXPECT_LE(polls, 3);
  EXPECT_GE(frame_seconds, 0.016);
  EXPECT_LT(frame_seconds, 0.018);
}

// Once the window is closing frames take no time at all, so whatever runs
// through to the end does so at once.
TEST_F(PacingTest, OnceClosingFramesTakeNoTime) {
  // Once the hook reports the window as closing, the pump here records it.
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  PumpWindowMessages();
  for (const int vsync : {0, 1}) {
    vsync_ok = vsync;
    const uint32_t start = timeGetTime();
    last_frame_ms = static_cast<int32_t>(start);
    for (int i = 0; i < 100; i++) {
      PresentFrame();
      PaceFrame();
    }
    // A hundred frames leave the clock exactly where it started, in both vsync modes.
    EXPECT_EQ(timeGetTime(), start) << vsync;
    EXPECT_EQ(frame_seconds, 0.0) << vsync;
  }
}

TEST_F(PacingTest, AClosingWindowEndsTheWait) {
  vsync_ok = 0;
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  last_frame_ms = static_cast<int32_t>(timeGetTime());
  const uint32_t start = timeGetTime();
  // PumpWindowMessages has not run, so the closing flag can reach the wait only through its own
  // polling.
  PaceFrame();
  EXPECT_LT(timeGetTime() - start, 16u);
}

}  // namespace
