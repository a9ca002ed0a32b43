// The layout of dialogue lines: rows ended by '\n' are filled with full-width
// spaces to the window's 22 letters; anything that would not read cleanly in
// the window is refused. And the lines the story's sources give each speaker:
// they fit the window, and narration stays white.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sjis.h"
#include "events/story_text.h"
#include "tests/support/story_sources.h"

namespace {

std::string LaidOut(const char* utf8) {
  char out[512];
  const int n = LayOutStoryText(utf8, out, sizeof out);
  return n < 0 ? "refused" : std::string(out, static_cast<size_t>(n));
}

std::string Cp932(const char* utf8) { return Sjis(utf8); }

TEST(StoryText, RowsEndWhereTheLineSays) {
  const std::string space = Cp932("　");
  std::string two_rows = Cp932("あいう");
  for (int i = 3; i < 22; i++) two_rows += space;
  two_rows += Cp932("えお");
  const std::string full_row = Cp932("あいうえおかきくけこさしすせそたちつてとなに");
  const struct {
    const char* utf8;
    std::string laid_out;
  } kCases[] = {
      {"あいう\nえお", two_rows},
      {"あいうえおかきくけこさしすせそたちつてとなに\nぬ", full_row + Cp932("ぬ")},  // no blank row
      {"（ひとこと。）", Cp932("（ひとこと。）")},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(LaidOut(c.utf8), c.laid_out) << c.utf8;
}

TEST(StoryText, LinesThatWouldNotReadCleanlyAreRefused) {
  for (const char* utf8 : {
           "あいうえおかきくけこさしすせそたちつてとなにぬ",  // 23 letters in a row
           "一\n二\n三\n四\n五",                              // five rows
           "ABC",                                             // half-width letters
           "ｱｲｳ",                                             // half-width kana
           "あい\nう1",
       }) {
    EXPECT_EQ(LaidOut(utf8), "refused") << utf8;
  }
}

TEST(StoryText, FourFullRowsFit) {
  const char* four = "あいうえおかきくけこさしすせそたちつてとなに\n"
                     "あいうえおかきくけこさしすせそたちつてとなに\n"
                     "あいうえおかきくけこさしすせそたちつてとなに\n"
                     "あいうえおかきくけこさしすせそたちつてとなに";
  EXPECT_EQ(LaidOut(four).size(), static_cast<size_t>(STORY_TEXT_MAX_BYTES));
  EXPECT_EQ(std::string(StoryText(four)), LaidOut(four));
}

// Every line given to a speaker in any scene of the story fits the window.
TEST(StorySources, EverySpeakersLineFitsTheWindow) {
  int spoken = 0;
  for (const SourceLine& l : StoryLinesInSources("")) {
    if (l.speaker.empty()) continue;
    spoken++;
    char out[STORY_TEXT_MAX_BYTES + 1];
    EXPECT_GE(LayOutStoryText(l.text.c_str(), out, sizeof out), 0) << l.file << ": " << l.text;
  }
  EXPECT_GT(spoken, 650);
}

// Full-width parentheses mark narration, which is white: a line given to any
// other speaker holds none, and the white narration is still found.
TEST(StorySources, NarrationInParenthesesIsWhite) {
  int narration = 0;
  for (const SourceLine& l : StoryLinesInSources("")) {
    const bool parenthesised = l.text.find("（") != std::string::npos || l.text.find("）") != std::string::npos;
    if (!parenthesised || l.speaker.empty()) continue;
    EXPECT_EQ(l.speaker, "kWhite") << l.file << ": " << l.text;
    narration += l.speaker == "kWhite" ? 1 : 0;
  }
  EXPECT_GE(narration, 10);
}

}  // namespace
