// Start and stop, the closing window, scripted input, and RandomUpTo.
#include <climits>
#include <cmath>

#include "kit_fixture.h"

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

}  // namespace
