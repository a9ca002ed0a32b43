// UTF-8 sources become CP932 bytes at run time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/sjis.h"

namespace {

// The return value must equal the CP932 byte count without the terminator, and the buffer must
// hold the whole result as a C string.
TEST(Sjis, ConvertsLettersToTheirCp932Bytes) {
  const struct {
    const char* utf8;
    std::string cp932;
  } cases[] = {
      {"ソ", "\x83\x5C"},  // trail byte 0x5C, the backslash of ASCII
      {"表", "\x95\x5C"},
      {"能", "\x94\x5C"},
      {"◆", "\x81\x9F"},
      {"▼", "\x81\xA5"},
      {"０９", "\x82\x4F\x82\x58"},
      {"　", "\x81\x40"},
      {"COIN   %5d", "COIN   %5d"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char out[32];
    const int n = Utf8ToCp932(c.utf8, out, sizeof out);
    EXPECT_EQ(n, static_cast<int>(c.cp932.size())) << c.utf8;
    EXPECT_EQ(std::string(out), c.cp932) << c.utf8;
  }
}

// Both an output that would overflow the buffer and a letter with no CP932 form give -1 and leave
// the buffer as an empty string.
TEST(Sjis, RefusesWhatDoesNotFitOrCannotBeWritten) {
  char small[4];
  EXPECT_EQ(Utf8ToCp932("ソソ", small, sizeof small), -1) << "4 bytes and the terminator";
  EXPECT_STREQ(small, "");
  char out[16];
  EXPECT_EQ(Utf8ToCp932("😀", out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

TEST(Sjis, ConvertsEachLiteralOnce) {
  static const char kText[] = "表ソ";
  const char* first = Sjis(kText);
  EXPECT_STREQ(first, "\x95\x5C\x83\x5C");
  // A second call with the same literal must return the very same pointer, so a literal is
  // converted only once.
  EXPECT_EQ(Sjis(kText), first) << "the same bytes come back";
}

}  // namespace
