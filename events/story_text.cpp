#include "events/story_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/sjis.h"
#include "core/state.h"

namespace {

bool LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool FullWidthOnly(const char* cp932, int length) {
  if (length % 2 != 0) return false;
  for (int i = 0; i < length; i += 2) {
    if (!LeadByte(static_cast<unsigned char>(cp932[i]))) return false;
  }
  return true;
}

constexpr size_t kArenaBytes = 512 * 1024;
constexpr size_t kTableSize = 4096;  // power of two

char arena[kArenaBytes];
size_t arena_used;
struct Entry {
  const char* key;
  const char* value;
};
Entry table[kTableSize];
size_t entries;

[[noreturn]] void Fail(const char* why, const char* utf8) {
  std::fprintf(stderr, "sulvaneth: story line \"%s\": %s\n", utf8, why);
  std::exit(3);
}

}  // namespace

int LayOutStoryText(const char* utf8, char* out, size_t capacity) {
  if (capacity == 0) return -1;
  out[0] = '\0';
  char segment[STORY_TEXT_MAX_BYTES * 4];
  char piece[sizeof segment];
  int used = 0;
  const char* p = utf8;
  for (;;) {
    const char* end = std::strchr(p, '\n');
    const size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n >= sizeof segment) return -1;
    std::memcpy(segment, p, n);
    segment[n] = '\0';
    const int bytes = Utf8ToCp932(segment, piece, sizeof piece);
    if (bytes < 0 || !FullWidthOnly(piece, bytes)) return -1;
    if (bytes > MESSAGE_ROW_BYTES) return -1;  // every piece fits its row
    if (used + bytes > STORY_TEXT_MAX_BYTES) return -1;
    std::memcpy(out + used, piece, static_cast<size_t>(bytes));
    used += bytes;
    if (end == nullptr) break;
    // The row ends here: full-width spaces up to the next row.
    while (used % MESSAGE_ROW_BYTES != 0) {
      if (used + 2 > STORY_TEXT_MAX_BYTES) return -1;
      out[used++] = static_cast<char>(0x81);
      out[used++] = static_cast<char>(0x40);
    }
    p = end + 1;
  }
  if (static_cast<size_t>(used) >= capacity) return -1;
  out[used] = '\0';
  return used;
}

const char* StoryText(const char* utf8) {
  size_t h = (reinterpret_cast<uintptr_t>(utf8) >> 3) * 0x9E3779B97F4A7C15ull;
  for (size_t i = h & (kTableSize - 1);; i = (i + 1) & (kTableSize - 1)) {
    if (table[i].key == utf8) return table[i].value;
    if (table[i].key != nullptr) continue;
    if (entries + 1 >= kTableSize / 2) Fail("too many story lines for the table", utf8);
    if (kArenaBytes - arena_used < STORY_TEXT_MAX_BYTES + 1) Fail("the story text arena is full", utf8);
    char* dest = arena + arena_used;
    const int n = LayOutStoryText(utf8, dest, kArenaBytes - arena_used);
    if (n < 0) Fail("has a half-width letter or does not fit the window's rows", utf8);
    arena_used += static_cast<size_t>(n) + 1;
    table[i] = {utf8, dest};
    entries++;
    return dest;
  }
}
