/*
 * Holds the battle state that the battle's files share, along with small helpers for names and
 * message lines. FormatLine is a bounded vsnprintf that also drops a Shift JIS byte pair split by
 * the cut, so a line never ends on half a letter.
 */
#include "battle/battle_state.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/assets.h"
#include "core/message_window.h"
#include "core/texts.h"

BattleLocals battle;

bool AnyStanding(int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; s++) {
    if (IsStanding(combatants[s])) return true;
  }
  return false;
}

const char* CombatantName(int32_t slot) {
  if (slot < FIRST_ENEMY_SLOT) return member_names[slot];
  return enemy_names[combatants[slot].kind];
}

namespace {

// The lead byte ranges of Shift JIS: 0x81..0x9F and 0xE0..0xFC.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

size_t FormatLine(char* out, size_t size, const char* format, ...) {
  if (size == 0) return 0;
  va_list args;
  va_start(args, format);
  const int wanted = std::vsnprintf(out, size, format, args);
  va_end(args);
  if (wanted < 0) {
    out[0] = '\0';
    return 0;
  }
  size_t length = std::strlen(out);
  // A wanted length above the stored length means vsnprintf cut the output short.
  if (static_cast<size_t>(wanted) > length) {
    // Cut short: walk the letters and drop a lead byte that lost its partner.
    size_t i = 0;
    while (i < length) {
      const bool lead = IsLeadByte(static_cast<unsigned char>(out[i]));
      // A lead byte in the last position has lost its trail byte, so the walk stops there and the
      // new end drops it.
      if (lead && i + 1 >= length) break;
      i += lead ? 2 : 1;
    }
    length = i;
    out[length] = '\0';
  }
  return length;
}

void DrawMessageFrame() { DrawImageAt(10, 350, img_message_frame, 0); }

PackedColor White() { return PackColor(255, 255, 255); }

void ShowBattleLine(const char* text, int32_t row) { ShowMessage(text, MSG_INSTANT, row, White()); }

int32_t RowAfter(const char* first_line) {
  // A line shorter than MESSAGE_ROW_BYTES gives row 1, and one of exactly MESSAGE_ROW_BYTES bytes
  // already gives row 2.
  return static_cast<int32_t>(std::strlen(first_line)) / MESSAGE_ROW_BYTES + 1;
}
