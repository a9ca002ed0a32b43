// Screenshots: a rectangle of the drawing target as an uncompressed 24-bit
// BMP (bottom-up rows, each padded to four bytes).
#include <algorithm>
#include <cstdio>

#include "kit/kit_internal.h"

namespace {

// Little-endian, the byte order of every BMP header field.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace

int DrawScreenSave(int x1, int y1, int x2, int y2, const char* file) {
  x1 = std::clamp(x1, 0, SCREEN_W);
  x2 = std::clamp(x2, 0, SCREEN_W);
  y1 = std::clamp(y1, 0, SCREEN_H);
  y2 = std::clamp(y2, 0, SCREEN_H);
  if (!file || x1 >= x2 || y1 >= y2) return -1;
  const int w = x2 - x1, h = y2 - y1;
  // Each row is padded to a multiple of four bytes: w = 5 gives 15 bytes, padded to 16.
  const int row_bytes = (w * 3 + 3) & ~3;

  // Every header field not set below stays zero, including compression and the colour counts.
  uint8_t header[54] = {'B', 'M'};
  Put32(header + 2, 54 + static_cast<uint32_t>(row_bytes) * h);  // file size
  Put32(header + 10, 54);                                        // pixel data offset
  Put32(header + 14, 40);                                        // BITMAPINFOHEADER
  Put32(header + 18, w);
  Put32(header + 22, h);  // positive: bottom-up
  Put16(header + 26, 1);  // planes
  Put16(header + 28, 24);
  Put32(header + 34, static_cast<uint32_t>(row_bytes) * h);
  Put32(header + 38, 2835);  // 72 dpi
  Put32(header + 42, 2835);

  FILE* f = std::fopen(file, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(header, sizeof header, 1, f) == 1;
  // Zeroed once, so the padding after the w * 3 bytes written per row is always zero.
  uint8_t row[SCREEN_W * 3 + 4] = {};
  const uint16_t* px = kit::TargetPixels();
  // Bottom-up order: the rectangle's last row is written first, and the loop stops at the first
  // failed write.
  for (int y = y2 - 1; ok && y >= y1; --y) {
    const uint16_t* src = px + y * SCREEN_W + x1;
    for (int i = 0; i < w; ++i) {
      // Each pixel is stored as blue, green, red, with every channel widened from 5 or 6 bits to
      // 8.
      row[i * 3 + 0] = kit::Widen5(src[i] & 31);
      row[i * 3 + 1] = kit::Widen6((src[i] >> 5) & 63);
      row[i * 3 + 2] = kit::Widen5(src[i] >> 11);
    }
    ok = std::fwrite(row, row_bytes, 1, f) == 1;
  }
  // A failed close fails the save too, since buffered rows may not have reached the file.
  if (std::fclose(f) != 0) ok = false;
  return ok ? 0 : -1;
}
