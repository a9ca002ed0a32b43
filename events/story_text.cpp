/*
 * Turns UTF-8 dialogue into CP932 laid out in fixed-width window rows. Each row ended by '\n' is
 * padded with full-width spaces, so the next piece begins at a row boundary. StoryText caches the
 * result through ConvertOnce and exits on a bad line.
 */
#include "events/story_text.h"

#include <cstring>

#include "core/sjis.h"
#include "core/state.h"

namespace {

// The two CP932 ranges of a double-byte character's first byte.
bool LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Checks only the byte at each even offset, so an odd length such as a 3-byte "アB" fails at once.
bool FullWidthOnly(const char* cp932, int length) {
  if (length % 2 != 0) return false;
  for (int i = 0; i < length; i += 2) {
    if (!LeadByte(static_cast<unsigned char>(cp932[i]))) return false;
  }
  return true;
}

}  // namespace

int LayOutStoryText(const char* utf8, char* out, size_t capacity) {
  if (capacity == 0) return -1;
  out[0] = '\0';
  // Sized for up to 4 UTF-8 bytes per output byte; a longer row is rejected rather than truncated.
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
      // With a 44-byte row (22 letters), a 10-byte piece gets 17 spaces. A piece that fills its
      // row exactly gets none, and so does a leading '\n', which therefore adds no blank row.
      if (used + 2 > STORY_TEXT_MAX_BYTES) return -1;
      out[used++] = static_cast<char>(0x81);
      out[used++] = static_cast<char>(0x40);
    }
    p = end + 1;
  }
  // Keeps one byte for the terminator.
  if (static_cast<size_t>(used) >= capacity) return -1;
  out[used] = '\0';
  return used;
}

const char* StoryText(const char* utf8) {
  return ConvertOnce(utf8, LayOutStoryText,
                     "has a half-width letter or does not fit the window's rows");
}
