// The front scaled to the window's own pixels: where the 640 x 480 picture
// goes, and its pixels drawn there at their final size, so that nothing
// scales them afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/kit_internal.h"

namespace kit {
namespace {

// Whole steps: every front pixel becomes a k x k square. The first window
// row of each front row is made pixel by pixel, the others are copies of it;
// at 2x both rows are written at once.
template <int kFixed>
void WholeSteps(const uint16_t* front, int k, uint8_t* out, int pitch, const uint32_t* colours) {
  const int steps = kFixed ? kFixed : k;
  const size_t row_bytes = static_cast<size_t>(SCREEN_W) * steps * sizeof(uint32_t);
  for (int y = 0; y < SCREEN_H; ++y, out += static_cast<ptrdiff_t>(pitch) * steps) {
    const uint16_t* src = front + y * SCREEN_W;
    uint32_t* dst = reinterpret_cast<uint32_t*>(out);
    if constexpr (kFixed == 1) {
      for (int x = 0; x < SCREEN_W; ++x) dst[x] = colours[src[x]];
    } else if constexpr (kFixed == 2) {
      uint32_t* below = reinterpret_cast<uint32_t*>(out + pitch);
      for (int x = 0; x < SCREEN_W; ++x) {
        const uint64_t pair = colours[src[x]] * 0x100000001ull;
        std::memcpy(dst + 2 * x, &pair, sizeof pair);
        std::memcpy(below + 2 * x, &pair, sizeof pair);
      }
    } else {
      for (int x = 0; x < SCREEN_W; ++x) std::fill_n(dst + x * steps, steps, colours[src[x]]);
      for (int r = 1; r < steps; ++r) std::memcpy(out + static_cast<ptrdiff_t>(pitch) * r, out, row_bytes);
    }
  }
}

// Smaller than the front: each window pixel takes the front pixel under its
// centre; a window row that falls on the same front row as the one above it
// is a copy of that one.
void Fraction(const uint16_t* front, int w, int h, uint8_t* out, int pitch, const uint32_t* colours) {
  uint16_t columns[SCREEN_W];
  for (int x = 0; x < w; ++x) columns[x] = static_cast<uint16_t>((2 * x + 1) * SCREEN_W / (2 * w));
  int last = -1;
  for (int y = 0; y < h; ++y, out += pitch) {
    const int sy = (2 * y + 1) * SCREEN_H / (2 * h);
    if (sy == last) {
      std::memcpy(out, out - pitch, static_cast<size_t>(w) * sizeof(uint32_t));
      continue;
    }
    last = sy;
    const uint16_t* src = front + sy * SCREEN_W;
    uint32_t* dst = reinterpret_cast<uint32_t*>(out);
    for (int x = 0; x < w; ++x) dst[x] = colours[src[columns[x]]];
  }
}

}  // namespace

Rect PictureRect(int out_w, int out_h) {
  double scale = std::min(out_w / double(SCREEN_W), out_h / double(SCREEN_H));
  if (scale >= 1) scale = std::floor(scale);
  const int w = std::max(1, static_cast<int>(SCREEN_W * scale));
  const int h = std::max(1, static_cast<int>(SCREEN_H * scale));
  const int x = (out_w - w) / 2, y = (out_h - h) / 2;
  return {x, y, x + w, y + h};
}

void ScaleFront(const uint16_t* front, const Rect& place, uint8_t* pixels, int pitch,
                const uint32_t* colours) {
  const int w = place.x2 - place.x1, h = place.y2 - place.y1;
  uint8_t* out = pixels + static_cast<ptrdiff_t>(pitch) * place.y1 + place.x1 * sizeof(uint32_t);
  const int k = w / SCREEN_W;
  if (k < 1 || w != SCREEN_W * k || h != SCREEN_H * k) return Fraction(front, w, h, out, pitch, colours);
  switch (k) {
    case 1: return WholeSteps<1>(front, k, out, pitch, colours);
    case 2: return WholeSteps<2>(front, k, out, pitch, colours);
    default: return WholeSteps<0>(front, k, out, pitch, colours);
  }
}

}  // namespace kit
