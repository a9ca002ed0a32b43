// Text: CP932 decoding, fixed pitch, placement, the letters the game needs,
// voiced and half-voiced kana told apart, clipping, the bounded format
// buffer and a missing font.
#include <array>
#include <string>
#include <vector>

#include "kit/kit_internal.h"
#include "kit_fixture.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
const char kBlock[] = "\x81\xA1";  // a full-width block, all ink

using KitTextTest = KitTest;

TEST(KitCp932Test, DecodesLettersWholeWhateverTheTrailByte) {
  const struct {
    const char* bytes;
    int length;
    uint32_t codepoint;
  } cases[] = {
      {"\x83\x5C", 2, 0x30BD},  // katakana so: its trail byte is a backslash
      {"\x95\x5C", 2, 0x8868},  // hyou (table), the same
      {"\x5C", 1, 0x5C},
      {"A", 1, 0x41},
      {"\xB1", 1, 0xFF71},      // half-width katakana a
      {"\x81\xA5", 2, 0x25BC},  // black down-pointing triangle
      {"\x81\x9F", 2, 0x25C6},  // black diamond
      {"\x82\x4F", 2, 0xFF10},  // full-width digit zero
      {"\x81\x40", 2, 0x3000},  // ideographic space
      {"\x82\xA0", 2, 0x3042},  // hiragana a
      {"\x83", 0, 0},           // a lead byte cut off by the end: the end
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    uint32_t cp = 0;
    EXPECT_EQ(kit::DecodeCp932(c.bytes, &cp), c.length);
    if (c.length > 0) {
      EXPECT_EQ(cp, c.codepoint);
    }
  }
}

// A trail byte of 0x5C belongs to its letter: the letter is not drawn as
// something unknown followed by a backslash, and it fills a full-width cell.
TEST_F(KitTextTest, TrailByte5CDrawsItsLetter) {
  ResizeTextFont(18);
  for (const char* letter : {"\x83\x5C", "\x95\x5C"}) {
    SCOPED_TRACE(letter);
    ClearDrawTarget();
    DrawTextAt(100, 100, " \\", kWhite, 0);
    const uint64_t misread = KitScreenHash(SCREEN_BACK);
    ClearDrawTarget();
    DrawTextAt(100, 100, letter, kWhite, 0);
    EXPECT_NE(KitScreenHash(SCREEN_BACK), misread);
    const InkBox ink = FindInk(kWhite, 80, 80, 160, 160);
    EXPECT_LT(ink.x, 109);
    EXPECT_GT(ink.x + ink.w, 109);
  }
}

// Letters are drawn at fixed pitch: a letter after a prefix lands exactly
// where it would have been drawn alone at x + the prefix's advance.
TEST_F(KitTextTest, FixedPitch) {
  const struct {
    int size;
    const char* prefix;
    int advance;
  } cases[] = {
      {18, "\x81\x40", 18},          // ideographic space
      {18, "\x95\x5C", 18},          // a letter whose trail byte is 0x5C
      {18, "\x83\x5C\x83\x5C", 36},  // two of them
      {18, "A", 9},
      {18, " ", 9},
      {18, "\xB1", 9},  // half-width katakana
      {16, "\x82\x4F", 16},
      {16, "Ab", 16},
      {28, "\x81\xA5", 28},
      {28, "x", 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.prefix);
    ResizeTextFont(c.size);
    ClearDrawTarget();
    DrawTextAt(100 + c.advance, 100, kBlock, kWhite, 0);
    const uint64_t alone = KitRegionHash(SCREEN_BACK, 100 + c.advance, 90, 200 + c.advance, 150);
    ClearDrawTarget();
    DrawTextAt(100, 100, (std::string(c.prefix) + kBlock).c_str(), kWhite, 0);
    EXPECT_EQ(KitRegionHash(SCREEN_BACK, 100 + c.advance, 90, 200 + c.advance, 150), alone);
  }
}

// The letters the game shows render, each inside a 20 px box at size 18,
// with the top of the line at y.
TEST_F(KitTextTest, FullWidthLettersFitTwentyPixelsAtSize18) {
  ResizeTextFont(18);
  for (const char* letter : {"\x81\xA5", "\x81\x9F", "\x82\x4F", "\x82\x58", "\x95\x5C", "\x83\x5C",
                             "\x82\xA0", kBlock}) {
    SCOPED_TRACE(letter);
    ClearDrawTarget();
    DrawTextAt(100, 100, letter, kWhite, 0);
    const InkBox ink = FindInk(kWhite, 80, 80, 160, 160);
    EXPECT_GT(ink.w, 4);
    EXPECT_GE(ink.x, 100);
    EXPECT_LE(ink.x + ink.w, 120);
    EXPECT_GE(ink.y, 100);
    EXPECT_LE(ink.y + ink.h, 120);
  }
  // A descender stays inside the 20 px line too.
  ClearDrawTarget();
  DrawTextAt(100, 100, "g", kWhite, 0);
  const InkBox g = FindInk(kWhite, 80, 80, 160, 160);
  EXPECT_LE(g.y + g.h, 120);
  // Size 16 is the default.
  ShutDownKit();
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  SetDrawTarget(SCREEN_BACK);
  DrawTextAt(100 + 16, 100, kBlock, kWhite, 0);
  const uint64_t at16 = KitScreenHash(SCREEN_BACK);
  ClearDrawTarget();
  DrawTextAt(100, 100, "\x81\x40\x81\xA1", kWhite, 0);
  EXPECT_EQ(KitScreenHash(SCREEN_BACK), at16);
}

// One letter drawn alone at (100, 100) in size 18: its 20 x 20 cell, ink or not.
constexpr int kCell = 20;
using Cell = std::array<bool, kCell * kCell>;

Cell LetterCell(const char* letter) {
  ClearDrawTarget();
  DrawTextAt(100, 100, letter, kWhite, 0);
  Cell cell{};
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) cell[y * kCell + x] = BackPixel(100 + x, 100 + y) == kWhite;
  return cell;
}

// The marks sit in the top-right quarter of the cell.
bool InMarkQuarter(int i) { return i % kCell >= kCell / 2 && i / kCell < kCell / 2; }

// Background pixels of the mark quarter that ink closes in on every side:
// what the background reaches from the cell's edge, stepping across sides
// only, is open; the rest of the background is enclosed (a ring's inside).
int EnclosedInMarkQuarter(const Cell& cell) {
  std::array<bool, kCell * kCell> open{};
  std::vector<int> todo;
  for (int i = 0; i < kCell * kCell; ++i) {
    const int x = i % kCell, y = i / kCell;
    if (!cell[i] && (x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1)) {
      open[i] = true;
      todo.push_back(i);
    }
  }
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    const int x = i % kCell, y = i / kCell;
    for (const int n : {x > 0 ? i - 1 : -1, x < kCell - 1 ? i + 1 : -1, y > 0 ? i - kCell : -1,
                        y < kCell - 1 ? i + kCell : -1}) {
      if (n >= 0 && !cell[n] && !open[n]) {
        open[n] = true;
        todo.push_back(n);
      }
    }
  }
  int enclosed = 0;
  for (int i = 0; i < kCell * kCell; ++i) enclosed += InMarkQuarter(i) && !cell[i] && !open[i];
  return enclosed;
}

// At the message size each voiced letter reads apart from its half-voiced
// twin (ブーメラン is not プーメラン): their marks differ in a good number of
// pixels, and only the half-voiced ring is open inside; the voiced mark's two
// strokes must not close into a ring of their own.
TEST_F(KitTextTest, VoicedAndHalfVoicedKanaReadApartAtSize18) {
  const struct {
    const char* voiced;
    const char* half_voiced;
  } pairs[] = {
      {"\x82\xCE", "\x82\xCF"},  // ba pa (hiragana)
      {"\x82\xD1", "\x82\xD2"},  // bi pi
      {"\x82\xD4", "\x82\xD5"},  // bu pu
      {"\x82\xD7", "\x82\xD8"},  // be pe
      {"\x82\xDA", "\x82\xDB"},  // bo po
      {"\x83\x6F", "\x83\x70"},  // ba pa (katakana)
      {"\x83\x72", "\x83\x73"},  // bi pi
      {"\x83\x75", "\x83\x76"},  // bu pu
      {"\x83\x78", "\x83\x79"},  // be pe
      {"\x83\x7B", "\x83\x7C"},  // bo po
  };
  ResizeTextFont(18);
  for (const auto& p : pairs) {
    SCOPED_TRACE(testing::Message() << p.voiced << " " << p.half_voiced);
    const Cell voiced = LetterCell(p.voiced), half_voiced = LetterCell(p.half_voiced);
    int differ = 0;
    for (int i = 0; i < kCell * kCell; ++i) differ += InMarkQuarter(i) && voiced[i] != half_voiced[i];
    EXPECT_GE(differ, 8);
    EXPECT_GE(EnclosedInMarkQuarter(half_voiced), EnclosedInMarkQuarter(voiced) + 4);
  }
}

// Anti-aliasing would leave pixels of other shades: there are none.
TEST_F(KitTextTest, DrawsOnlyTheGivenColour) {
  ResizeTextFont(28);
  DrawTextAt(10, 10, "\x95\x5C\x83\x5C\x82\xA0" "Ag", 0x07E0, 0);
  const uint16_t* px = KitScreenPixels(SCREEN_BACK);
  int ink = 0, other = 0;
  for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) {
    ink += px[i] == 0x07E0;
    other += px[i] != 0x07E0 && px[i] != 0;
  }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(other, 0);
}

TEST_F(KitTextTest, ClippedToTheClipAreaAndTheScreen) {
  ResizeTextFont(18);
  SetClipArea(0, 0, 105, 109);
  DrawTextAt(100, 100, kBlock, kWhite, 0);
  const InkBox ink = FindInk(kWhite, 0, 0, SCREEN_W, SCREEN_H);
  EXPECT_EQ(ink.x + ink.w, 105);
  EXPECT_EQ(ink.y + ink.h, 109);
  SetDrawTarget(SCREEN_BACK);
  ClearDrawTarget();
  DrawTextAt(-9, -9, kBlock, kWhite, 0);
  DrawTextAt(SCREEN_W - 9, SCREEN_H - 9, kBlock, kWhite, 0);
  EXPECT_EQ(BackPixel(0, 0), kWhite);
  EXPECT_EQ(BackPixel(SCREEN_W - 1, SCREEN_H - 1), kWhite);
}

TEST_F(KitTextTest, FormatIsBoundedTo1024Bytes) {
  ResizeTextFont(16);  // half-width letters advance 8 px
  // 1023 letters fit the buffer with its terminator; the rest is cut off.
  const std::string a1023(1023, 'A'), longer = a1023 + std::string(2000, 'W');
  const int x = 200 - 8 * 1020;  // letter 1020 at x 200, letter 1023 at 224
  DrawTextAt(x, 100, a1023.c_str(), kWhite, 0);
  const uint64_t expect = KitScreenHash(SCREEN_BACK);
  ClearDrawTarget();
  DrawTextFormat(x, 100, kWhite, "%s", longer.c_str());
  EXPECT_EQ(KitScreenHash(SCREEN_BACK), expect);
  EXPECT_EQ(FindInk(kWhite, 224, 90, 400, 130).w, 0);
  // Formatting itself.
  ClearDrawTarget();
  DrawTextAt(10, 10, "HP 42/ 7", kWhite, 0);
  const uint64_t plain = KitScreenHash(SCREEN_BACK);
  ClearDrawTarget();
  DrawTextFormat(10, 10, kWhite, "HP %d/%2d", 42, 7);
  EXPECT_EQ(KitScreenHash(SCREEN_BACK), plain);
}

// Without its font file the kit says so once, naming the file, and draws no
// text; everything else goes on.
TEST(KitTextFontTest, AMissingFontFileIsSaidOnceAndDrawsNothing) {
  const char* missing = "/nonexistent/sulvaneth-font.ttf";
  KitUseHeadless(true);
  kit::UseFontFile(missing);
  ASSERT_EQ(StartKit(), 0);
  SetDrawTarget(SCREEN_BACK);
  for (int size : {16, 18, 28}) {
    ResizeTextFont(size);
    DrawTextAt(10, 10, kBlock, kWhite, 0);
    DrawTextFormat(10, 40, kWhite, "HP %d", 42);
  }
  DrawRectangle(0, 100, 10, 110, kWhite, 1);
  int said = 0;
  for (const std::string& line : HeadlessLogLines()) said += line.find(missing) != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(FindInk(kWhite, 0, 0, SCREEN_W, 90).w, 0);
  EXPECT_EQ(BackPixel(5, 105), kWhite);
  ShutDownKit();
  // The next start has the game's font again.
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  SetDrawTarget(SCREEN_BACK);
  DrawTextAt(10, 10, kBlock, kWhite, 0);
  EXPECT_GT(FindInk(kWhite, 0, 0, 100, 100).w, 4);
  ShutDownKit();
}

TEST_F(KitTextTest, AnyFaceNameAndSizeWork) {
  ChooseTextFontFace("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");  // MS Gothic
  ChooseTextFontFace("no such face");
  int last_width = 0;
  for (int size : {8, 18, 28, 64}) {
    SCOPED_TRACE(size);
    ResizeTextFont(size);
    ClearDrawTarget();
    DrawTextAt(0, 0, kBlock, kWhite, 0);
    const InkBox ink = FindInk(kWhite, 0, 0, 100, 100);
    EXPECT_GT(ink.w, last_width);  // grows with the size
    EXPECT_LE(ink.w, size);
    last_width = ink.w;
  }
}

}  // namespace

// The headless kit tells a watcher every text drawn, where, with its bytes,
// as a test's player reads the screen; a text drawn fully transparent is not
// seen; and shutting the kit down forgets the watcher.
TEST_F(KitTextTest, TheTextWatchSeesEveryTextDrawnUntilTheKitStops) {
  struct Seen {
    int x, y;
    std::string text;
  };
  std::vector<Seen> seen;
  HeadlessWatchText([&seen](int x, int y, const char* text) { seen.push_back({x, y, text}); });
  DrawTextAt(20, 360, kBlock, kWhite, 0);
  DrawTextFormat(40, 385, kWhite, "%d", 42);
  SetBlending(BLEND_ALPHA, 0);
  DrawTextAt(60, 410, "hidden", kWhite, 0);
  SetBlending(BLEND_NONE, 255);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].x, 20);
  EXPECT_EQ(seen[0].y, 360);
  EXPECT_EQ(seen[0].text, kBlock);
  EXPECT_EQ(seen[1].x, 40);
  EXPECT_EQ(seen[1].text, "42");

  ShutDownKit();
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  DrawTextAt(20, 360, kBlock, kWhite, 0);
  EXPECT_EQ(seen.size(), 2u);
}
