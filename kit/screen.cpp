// The two software screens: drawing target, clip area, blending, clearing,
// rectangles, colours, and reading pixels back.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "kit/kit_internal.h"
#include "kit/pixel_rows.h"

namespace kit {

// The one drawing state every drawing call below shares: both screens, which one is drawn on, the
// clip area and the blending.
DrawState g_draw;

// Both screens become black and the back screen becomes the target, with the whole screen as clip
// and blending off.
void ResetScreens() {
  std::memset(g_draw.screens, 0, sizeof g_draw.screens);
  g_draw.target = 0;
  g_draw.clip = {0, 0, SCREEN_W, SCREEN_H};
  g_draw.blend_mode = BLEND_NONE;
  g_draw.blend_amount = 255;
  g_draw.front_changed = true;
}

// Turns a public target into an index into g_draw.screens: back is 0, front is 1, and anything
// else is -1, which callers take as a call to ignore or a screen with no pixels.
int ScreenIndex(int target) {
  if (target == SCREEN_BACK) return 0;
  if (target == SCREEN_FRONT) return 1;
  return -1;
}

// Only alpha blending lowers the opacity of fills; in any other mode they are opaque.
int DrawOpacity() {
  if (g_draw.blend_mode != BLEND_ALPHA) return 255;
  return std::clamp(g_draw.blend_amount, 0, 255);
}

namespace {

// n pixels of one colour at the C library's speed: memset when both bytes
// of the colour are the same (black, white), else wmemset of pixel pairs.
void FillRow(uint16_t* row, int n, uint16_t colour) {
  // When both bytes match, as for 0x0000 or 0xFFFF, filling bytes gives the same 16-bit value.
  if ((colour >> 8) == (colour & 0xFF)) {
    std::memset(row, colour & 0xFF, n * sizeof *row);
    return;
  }
  static_assert(sizeof(wchar_t) == 4, "a wide character holds two pixels");
  // wmemset writes 4-byte units, so a row starting 2 bytes past a 4-byte boundary gets one pixel
  // written alone first.
  if (reinterpret_cast<uintptr_t>(row) % 4 != 0) {
    *row++ = colour;
    --n;
  }
  // Both halves hold the colour, so the pair is right whatever the byte order.
  const uint32_t pair = colour | static_cast<uint32_t>(colour) << 16;
  std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(pair), n / 2);
  // An odd count leaves the last pixel for last: n = 7 writes 3 pairs, then pixel 6.
  if (n % 2) row[n - 1] = colour;
}

// Fills the part of [x1, x2) x [y1, y2) inside the clip area.
void FillArea(int x1, int y1, int x2, int y2, uint16_t colour) {
  // The rectangle is half-open and is trimmed to the clip area; an empty or inverted result draws
  // nothing.
  const Rect& c = g_draw.clip;
  x1 = std::max(x1, c.x1);
  y1 = std::max(y1, c.y1);
  x2 = std::min(x2, c.x2);
  y2 = std::min(y2, c.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const int a = DrawOpacity();
  // Zero opacity changes no pixel, so nothing is drawn and nothing is noted.
  if (a == 0) return;
  const int n = x2 - x1;
  uint16_t* row = TargetPixels() + y1 * SCREEN_W + x1;
  if (a == 255) {
    for (int y = y1; y < y2; ++y, row += SCREEN_W) FillRow(row, n, colour);
    NoteDrawn();
    return;
  }
  // Partial opacity blends runs of 8 pixels through ColourOver and the rest one by one: n = 20
  // gives 2 runs, then 4 single pixels.
  const ColourOver over(colour, a);
  for (int y = y1; y < y2; ++y, row += SCREEN_W) {
    int x = 0;
    for (; x + 8 <= n; x += 8) Store8(row + x, over.Over(Load8(row + x)));
    for (; x < n; ++x) row[x] = Blend565(colour, row[x], a);
  }
  NoteDrawn();
}

// FNV-1a over each pixel's low byte, then its high byte, so the hash follows the pixel values
// whatever the host's byte order.
uint64_t Fnv1a(uint64_t h, const uint16_t* p, int n) {
  for (int i = 0; i < n; ++i) {
    h = (h ^ (p[i] & 0xFF)) * 0x100000001B3ull;
    h = (h ^ (p[i] >> 8)) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace
}  // namespace kit

using namespace kit;

// Ignores both the clip area and blending.
void ClearDrawTarget() {
  std::fill_n(TargetPixels(), kScreenPixels, uint16_t{0});
  NoteDrawn();
}

// The frame's four sides never overlap, so with alpha blending no pixel is blended twice: for a
// rectangle 3 pixels high the sides cover only row y1 + 1.
void DrawRectangle(int x1, int y1, int x2, int y2, PackedColor colour, int fill) {
  const uint16_t c = static_cast<uint16_t>(colour);
  if (fill) {
    FillArea(x1, y1, x2, y2, c);
  } else if (x1 < x2 && y1 < y2) {  // a one-pixel frame inside the rectangle
    FillArea(x1, y1, x2, y1 + 1, c);
    if (y2 - 1 > y1) FillArea(x1, y2 - 1, x2, y2, c);
    FillArea(x1, y1 + 1, x1 + 1, y2 - 1, c);
    if (x2 - 1 > x1) FillArea(x2 - 1, y1 + 1, x2, y2 - 1, c);
  }
}

// Any mode other than BLEND_ALPHA turns blending off.
void SetBlending(int mode, int amount) {
  g_draw.blend_mode = mode == BLEND_ALPHA ? BLEND_ALPHA : BLEND_NONE;
  g_draw.blend_amount = std::clamp(amount, 0, 255);
}

// A valid target also resets the clip area, so a clip set for one screen does not carry over to
// the other.
void SetDrawTarget(int target) {
  const int index = ScreenIndex(target);
  if (index < 0) return;
  g_draw.target = index;
  g_draw.clip = {0, 0, SCREEN_W, SCREEN_H};
}

// Each edge is kept on the screen but the edges are not put in order: x1 > x2 gives an empty area,
// in which fills draw nothing.
void SetClipArea(int x1, int y1, int x2, int y2) {
  g_draw.clip = {std::clamp(x1, 0, SCREEN_W), std::clamp(y1, 0, SCREEN_H),
                 std::clamp(x2, 0, SCREEN_W), std::clamp(y2, 0, SCREEN_H)};
}

// Keeps the top 5 bits of red and blue and the top 6 of green: (255, 128, 0) gives 0xF800 | 0x0400
// = 0xFC00.
PackedColor PackColor(int r, int g, int b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  return static_cast<PackedColor>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

const uint16_t* KitScreenPixels(int target) {
  const int index = ScreenIndex(target);
  return index < 0 ? nullptr : g_draw.screens[index];
}

// An unknown target or an off-screen point reads as 0, the same as a black pixel.
uint16_t KitPixel(int target, int x, int y) {
  const uint16_t* px = KitScreenPixels(target);
  if (!px || x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return 0;
  return px[y * SCREEN_W + x];
}

uint64_t KitScreenHash(int target) { return KitRegionHash(target, 0, 0, SCREEN_W, SCREEN_H); }

// The region is clamped to the screen and hashed row by row from the top; an unknown target or an
// empty region returns the start value unchanged.
uint64_t KitRegionHash(int target, int x1, int y1, int x2, int y2) {
  uint64_t h = 0xCBF29CE484222325ull;
  const uint16_t* px = KitScreenPixels(target);
  if (!px) return h;
  x1 = std::clamp(x1, 0, SCREEN_W);
  x2 = std::clamp(x2, 0, SCREEN_W);
  y1 = std::clamp(y1, 0, SCREEN_H);
  y2 = std::clamp(y2, 0, SCREEN_H);
  for (int y = y1; y < y2 && x1 < x2; ++y) h = Fnv1a(h, px + y * SCREEN_W + x1, x2 - x1);
  return h;
}
