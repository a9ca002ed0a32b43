/*
 * Serializes an Image as an uncompressed 24-bit BMP. The whole file is built in memory first: a
 * 54-byte header (14-byte file header plus 40-byte info header), then padded BGR rows. It is then
 * written in a single call. Put16 and Put32 emit little-endian values.
 */
#include "bmp_writer.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
}  // namespace

void WriteBmp(const std::string& path, const Image& image, bool keyed) {
  // Rows are padded to a multiple of four bytes: for w = 5, 15 + 3 = 18, masked to 16, so one zero
  // byte follows each row.
  const uint32_t row_bytes = (image.w * 3 + 3) & ~3u;
  const uint32_t pixel_bytes = row_bytes * image.h;
  std::vector<uint8_t> out;
  out.reserve(54 + pixel_bytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixel_bytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, image.w);
  Put32(out, image.h);  // positive: rows stored bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixel_bytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Rows are emitted last to first to match the positive, bottom-up height.
  for (int y = image.h - 1; y >= 0; y--) {
    uint32_t written = 0;
    for (int x = 0; x < image.w; x++) {
      Color c = image.Get(x, y);
      if (keyed) c = image.Solid(x, y) ? KeepVisible(c) : Color{};
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      written += 3;
    }
    for (; written < row_bytes; written++) out.push_back(0);
  }
  std::ofstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot write " + path);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
