// Shared by the kit tests: the headless kit started for each test, a private
// temporary directory, a BMP writer for picture fixtures, and a way to
// compare a screen region with a small picture drawn in letters.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/headless.h"
#include "kit/kit.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    SetDrawTarget(SCREEN_BACK);
    char name[] = "/tmp/kit_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    ShutDownKit();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }

  std::string dir_;
};

inline uint16_t BackPixel(int x, int y) { return KitPixel(SCREEN_BACK, x, y); }

// A small RGB565 picture, row-major.
struct TestPicture {
  int w, h;
  std::vector<uint16_t> px;
};

// Writes pic as a 24-bit bottom-up BMP, each channel widened as 8-bit
// displays do, so loading it back gives the same RGB565 values.
inline void WriteBmp(const std::string& path, const TestPicture& pic) {
  const int row = (pic.w * 3 + 3) & ~3;
  std::vector<unsigned char> f(54 + row * pic.h, 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = (v >> (8 * i)) & 0xFF;
  };
  f[0] = 'B', f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, pic.w);
  put32(22, pic.h);
  f[26] = 1, f[28] = 24;
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) {
      const uint16_t p = pic.px[y * pic.w + x];
      unsigned char* out = &f[54 + (pic.h - 1 - y) * row + x * 3];
      const unsigned b = p & 31, g = (p >> 5) & 63, r = p >> 11;
      out[0] = (b << 3) | (b >> 2);
      out[1] = (g << 2) | (g >> 4);
      out[2] = (r << 3) | (r >> 2);
    }
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(f.data(), 1, f.size(), out);
  std::fclose(out);
}

// Writes a w x h 24-bit PNG whose pixel (x, y) has the colour rgb(x, y)
// (0xRRGGBB): a big picture in a small file when it is mostly one colour.
template <typename Rgb>
void WritePng(const std::string& path, int w, int h, Rgb rgb) {
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(w * 3 + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb(x, y);
      raw.insert(raw.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c)});
    }
  }
  uLongf packed_size = compressBound(raw.size());
  std::vector<unsigned char> packed(packed_size);
  ASSERT_EQ(compress2(packed.data(), &packed_size, raw.data(), raw.size(), 6), Z_OK);
  packed.resize(packed_size);
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* kind, const std::vector<unsigned char>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    png.insert(png.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                           static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
    const size_t from = png.size();
    png.insert(png.end(), kind, kind + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + from, static_cast<uInt>(png.size() - from)));
    png.insert(png.end(), {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                           static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)});
  };
  const std::vector<unsigned char> header = {
      static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 8),
      static_cast<unsigned char>(w),       static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
      static_cast<unsigned char>(h >> 8),  static_cast<unsigned char>(h),       8, 2, 0, 0, 0};
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(png.data(), 1, png.size(), out);
  std::fclose(out);
}

// The region of the back screen whose top-left is (x, y), one string per
// row, each pixel written as the letter that `names` gives its colour ('?'
// for a colour not named). Compare with EXPECT_EQ for a readable failure.
inline std::vector<std::string> Region(int x, int y, int w, int h,
                                       const std::map<uint16_t, char>& names) {
  std::vector<std::string> rows;
  for (int j = 0; j < h; ++j) {
    std::string row;
    for (int i = 0; i < w; ++i) {
      const auto it = names.find(BackPixel(x + i, y + j));
      row += it == names.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// The bounding box of the pixels of one colour in a region; w == 0 if none.
struct InkBox {
  int x = 0, y = 0, w = 0, h = 0;
};
inline InkBox FindInk(uint16_t colour, int x1, int y1, int x2, int y2) {
  int a = x2, b = y2, c = -1, d = -1;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (BackPixel(x, y) == colour) {
        a = std::min(a, x), b = std::min(b, y), c = std::max(c, x), d = std::max(d, y);
      }
  return c < 0 ? InkBox{} : InkBox{a, b, c - a + 1, d - b + 1};
}
