// The two software screens: drawing target, clip area, blending, clearing,
// rectangles, colours, and reading pixels back.
#include <algorithm>
#include <cstring>

#include "kit/kit_internal.h"

namespace kit {

DrawState g_draw;

void ResetScreens() {
  std::memset(g_draw.screens, 0, sizeof g_draw.screens);
  g_draw.target = 0;
  g_draw.clip = {0, 0, SCREEN_W, SCREEN_H};
  g_draw.blend_mode = BLEND_NONE;
  g_draw.blend_amount = 255;
  g_draw.front_changed = true;
}

int ScreenIndex(int target) {
  if (target == SCREEN_BACK) return 0;
  if (target == SCREEN_FRONT) return 1;
  return -1;
}

int DrawOpacity() {
  if (g_draw.blend_mode != BLEND_ALPHA) return 255;
  return std::clamp(g_draw.blend_amount, 0, 255);
}

namespace {

// Fills the part of [x1, x2) x [y1, y2) inside the clip area.
void FillArea(int x1, int y1, int x2, int y2, uint16_t colour) {
  const Rect& c = g_draw.clip;
  x1 = std::max(x1, c.x1);
  y1 = std::max(y1, c.y1);
  x2 = std::min(x2, c.x2);
  y2 = std::min(y2, c.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const int a = DrawOpacity();
  if (a == 0) return;
  uint16_t* row = TargetPixels() + y1 * SCREEN_W;
  if (a == 255) {
    for (int y = y1; y < y2; ++y, row += SCREEN_W) std::fill(row + x1, row + x2, colour);
    NoteDrawn();
    return;
  }
  // One colour at one opacity: each channel's result depends only on the
  // channel below, so look it up.
  uint16_t red[32], green[64], blue[32];
  for (uint32_t v = 0; v < 64; ++v) {
    green[v] = Blend565(colour, v << 5, a) & 0x07E0;
    if (v < 32) {
      red[v] = Blend565(colour, v << 11, a) & 0xF800;
      blue[v] = Blend565(colour, v, a) & 0x001F;
    }
  }
  for (int y = y1; y < y2; ++y, row += SCREEN_W)
    for (int x = x1; x < x2; ++x) {
      const uint16_t d = row[x];
      row[x] = red[d >> 11] | green[(d >> 5) & 63] | blue[d & 31];
    }
  NoteDrawn();
}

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

void ClearDrawTarget() {
  std::fill_n(TargetPixels(), kScreenPixels, uint16_t{0});
  NoteDrawn();
}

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

void SetBlending(int mode, int amount) {
  g_draw.blend_mode = mode == BLEND_ALPHA ? BLEND_ALPHA : BLEND_NONE;
  g_draw.blend_amount = std::clamp(amount, 0, 255);
}

void SetDrawTarget(int target) {
  const int index = ScreenIndex(target);
  if (index < 0) return;
  g_draw.target = index;
  g_draw.clip = {0, 0, SCREEN_W, SCREEN_H};
}

void SetClipArea(int x1, int y1, int x2, int y2) {
  g_draw.clip = {std::clamp(x1, 0, SCREEN_W), std::clamp(y1, 0, SCREEN_H),
                 std::clamp(x2, 0, SCREEN_W), std::clamp(y2, 0, SCREEN_H)};
}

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

uint16_t KitPixel(int target, int x, int y) {
  const uint16_t* px = KitScreenPixels(target);
  if (!px || x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return 0;
  return px[y * SCREEN_W + x];
}

uint64_t KitScreenHash(int target) { return KitRegionHash(target, 0, 0, SCREEN_W, SCREEN_H); }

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
