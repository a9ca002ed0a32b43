/*
 * Converts the game's UTF-8 texts to CP932 and caches each result in a static arena. Results are
 * keyed by source address and conversion function in an open-addressing table, so later calls with
 * the same literal get the same pointer.
 */
#include "core/sjis.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/kit.h"

int Utf8ToCp932(const char* utf8, char* out, size_t capacity) {
  if (capacity == 0) return -1;
  out[0] = '\0';
  // Opened once and reused; the reset call below clears any state left from the previous
  // conversion.
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8);
  size_t in_left = std::strlen(utf8);
  char* o = out;
  // On any failure, including too little room, out is emptied.
  size_t out_left = capacity - 1;  // room for the terminator
  if (iconv(cd, &in, &in_left, &o, &out_left) == static_cast<size_t>(-1)) {
    out[0] = '\0';
    return -1;
  }
  *o = '\0';
  return static_cast<int>(o - out);
}

namespace {

constexpr size_t kArenaBytes = 1024 * 1024;
constexpr size_t kRoomNeeded = 1024;  // no text of the game is longer
constexpr size_t kTableSize = 8192;   // power of two, well above the game's texts

char arena[kArenaBytes];
size_t arena_used;
struct Entry {
  const char* key;
  TextConversion convert;
  const char* value;
};
Entry table[kTableSize];
size_t entries;

[[noreturn]] void Fail(const char* why, const char* text) {
  char line[1024];
  std::snprintf(line, sizeof line, "text \"%s\": %s", text, why);
  std::fprintf(stderr, "sulvaneth: %s\n", line);
  ShowErrorBox("sulvaneth", line);
  std::exit(3);
}

}  // namespace

const char* ConvertOnce(const char* source, TextConversion convert, const char* fault) {
  // Hashes the address with a multiplicative hash, then probes linearly until the key or an empty
  // slot is found.
  size_t h = (reinterpret_cast<uintptr_t>(source) >> 3) * 0x9E3779B97F4A7C15ull;
  for (size_t i = h & (kTableSize - 1);; i = (i + 1) & (kTableSize - 1)) {
    if (table[i].key == source && table[i].convert == convert) return table[i].value;
    if (table[i].key != nullptr) continue;
    // The table is kept under half full so probing always reaches an empty slot. A text is
    // converted only when at least kRoomNeeded bytes are free.
    if (entries + 1 >= kTableSize / 2) Fail("too many texts for the text table", source);
    if (kArenaBytes - arena_used < kRoomNeeded) Fail("the text arena is full", source);
    char* dest = arena + arena_used;
    const int n = convert(source, dest, kArenaBytes - arena_used);
    if (n < 0) Fail(fault, source);
    arena_used += static_cast<size_t>(n) + 1;
    table[i] = {source, convert, dest};
    entries++;
    return dest;
  }
}

const char* Sjis(const char* utf8) {
  return ConvertOnce(utf8, Utf8ToCp932, "has a letter that Shift-JIS cannot hold");
}
