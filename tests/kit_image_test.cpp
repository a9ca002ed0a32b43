// Pictures: loading by content, cutting tiles, drawing straight from a file,
// damaged files and what is no file, and screenshots read back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "kit/asset_budget.h"
#include "kit/kit_internal.h"
#include "kit_fixture.h"

namespace {

using KitImageTest = KitTest;

// A picture whose every pixel tells where it is: never black.
TestPicture Numbered(int w, int h) {
  TestPicture pic{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.px.push_back(static_cast<uint16_t>(((y + 1) << 11) | (x + 1)));
  return pic;
}

// Draws tile i of a sheet cut `across` to a row into tiles of w x h at
// (ax, ay): every pixel is the sheet's own there, and nothing is beside it.
void ExpectTileDrawn(ImageHandle tile, int i, int across, int w, int h, int ax, int ay, int key,
                     const std::function<uint16_t(int, int)>& sheet) {
  ClearDrawTarget();
  DrawImageAt(ax, ay, tile, key);
  const int sx = (i % across) * w, sy = (i / across) * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(BackPixel(ax + x, ay + y), sheet(sx + x, sy + y)) << x << "," << y;
  EXPECT_EQ(BackPixel(ax + w, ay), 0) << "only the tile";
  EXPECT_EQ(BackPixel(ax, ay + h), 0);
}

TEST_F(KitImageTest, LoadsByContentWhateverTheName) {
  const TestPicture pic = Numbered(5, 3);
  WriteBmp(Path("data070.dat"), pic);
  const ImageHandle h = LoadImageFile(Path("data070.dat").c_str());
  ASSERT_NE(h, -1);
  EXPECT_NE(h, 0);
  DrawImageAt(0, 0, h, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(BackPixel(x, y), pic.px[y * 5 + x]) << x << "," << y;

  std::ofstream(Path("text.bmp")) << "not a picture";
  EXPECT_EQ(LoadImageFile(Path("text.bmp").c_str()), -1);
  EXPECT_EQ(LoadImageFile(Path("missing.bmp").c_str()), -1);
  EXPECT_EQ(LoadImageFile(nullptr), -1);
}

TEST_F(KitImageTest, TilesAreCutRowMajor) {
  const TestPicture pic = Numbered(6, 4);  // 3 x 2 tiles of 2 x 2
  WriteBmp(Path("sheet.bmp"), pic);
  ImageHandle tiles[8];
  ASSERT_EQ(LoadImageTiles(Path("sheet.bmp").c_str(), 8, 3, 2, 2, 2, tiles), 0);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(tiles[i], -1);
    ExpectTileDrawn(tiles[i], i, 3, 2, 2, 10, 10, 0, [&pic](int x, int y) { return pic.px[y * 6 + x]; });
  }
  // Tiles past the picture get no handle.
  EXPECT_EQ(tiles[6], -1);
  EXPECT_EQ(tiles[7], -1);
  // Parts and mirrors work inside a tile, not the sheet.
  ClearDrawTarget();
  DrawImagePart(10, 10, 0, 0, 2, 1, tiles[4], 0, 1);
  EXPECT_EQ(BackPixel(10, 10), pic.px[2 * 6 + 3]);
  EXPECT_EQ(BackPixel(11, 10), pic.px[2 * 6 + 2]);

  ImageHandle none[3] = {7, 7, 7};
  EXPECT_EQ(LoadImageTiles(Path("missing.bmp").c_str(), 3, 3, 1, 2, 2, none), -1);
  for (ImageHandle h : none) EXPECT_EQ(h, -1);
}

TEST_F(KitImageTest, DrawImageFileDrawsAtTheCorner) {
  const TestPicture pic = Numbered(3, 2);
  WriteBmp(Path("title.bmp"), pic);
  DrawImageFile(20, 30, Path("title.bmp").c_str(), 0);
  EXPECT_EQ(BackPixel(20, 30), pic.px[0]);
  EXPECT_EQ(BackPixel(22, 31), pic.px[5]);
  EXPECT_EQ(BackPixel(23, 31), 0);
  DrawImageFile(0, 0, Path("missing.bmp").c_str(), 0);  // nothing, no crash
}

// A 2 x 1 PNG, red then blue, and an 8 x 8 grey JPEG.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b,
    0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8,
    0xcf, 0xc0, 0xc0, 0xc0, 0xf0, 0x1f, 0x00, 0x07, 0x00, 0x01, 0xff, 0x76, 0xd5, 0xa7, 0x60,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
constexpr size_t kPngSize = 16;  // width, then height, big-endian 32-bit
const std::vector<uint8_t> kJpeg = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02,
    0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04,
    0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d,
    0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14,
    0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff,
    0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00,
    0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x08,
    0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x3f, 0xff, 0xd9};
constexpr size_t kJpegFrame = 0x5e;  // the frame header's height, then width, 16-bit
constexpr size_t kJpegAfterApp0 = 20;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes, bool big_endian) {
  for (int i = 0; i < bytes; ++i) b[at + (big_endian ? bytes - 1 - i : i)] = (v >> (8 * i)) & 0xFF;
}

// A w x h JPEG of three components at full resolution, as a frame of the
// given kind; its first scan holds all three, or only the first.
std::vector<uint8_t> ThreeComponentJpeg(uint8_t frame_kind, bool interleaved, int w, int h) {
  std::vector<uint8_t> b(kJpeg.begin(), kJpeg.begin() + kJpegFrame - 5);  // up to the frame
  b.insert(b.end(), {0xFF, frame_kind, 0x00, 0x11, 0x08, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h),
                     static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), 0x03, 0x01, 0x11, 0x00, 0x02,
                     0x11, 0x00, 0x03, 0x11, 0x00});
  if (interleaved)
    b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x3F, 0x00});
  else
    b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
  b.insert(b.end(), {0x3F, 0xFF, 0xD9});
  return b;
}

// The other formats, with a big segment before the frame header, and sizes
// up to the bound load.
TEST_F(KitImageTest, PngJpegAndPicturesUpToTheBoundLoad) {
  WriteBytes(Path("two.png"), kPng);
  const ImageHandle png = LoadImageFile(Path("two.png").c_str());
  ASSERT_NE(png, -1);
  DrawImageAt(0, 0, png, 0);
  EXPECT_EQ(BackPixel(0, 0), 0xF800);
  EXPECT_EQ(BackPixel(1, 0), 0x001F);

  // Two APP1 segments of 60000 bytes between the JFIF header and the rest.
  std::vector<uint8_t> jpeg(kJpeg.begin(), kJpeg.begin() + kJpegAfterApp0);
  for (int i = 0; i < 2; ++i) {
    jpeg.insert(jpeg.end(), {0xFF, 0xE1, 60000 >> 8, 60000 & 0xFF});
    jpeg.resize(jpeg.size() + 60000 - 2, 0xFF);
  }
  jpeg.insert(jpeg.end(), kJpeg.begin() + kJpegAfterApp0, kJpeg.end());
  for (const auto& [name, bytes] : {std::pair{"grey.jpg", kJpeg}, std::pair{"tagged.jpg", jpeg}}) {
    SCOPED_TRACE(name);
    WriteBytes(Path(name), bytes);
    const ImageHandle grey = LoadImageFile(Path(name).c_str());
    ASSERT_NE(grey, -1);
    DrawImageAt(10, 10, grey, 0);
    EXPECT_EQ(BackPixel(17, 17), PackColor(128, 128, 128));
    EXPECT_EQ(BackPixel(18, 17), 0);
  }

  for (const auto& [w, h] : {std::pair{4096, 1}, std::pair{1, 4096}}) {
    WriteBmp(Path("long.bmp"), {w, h, std::vector<uint16_t>(w * h, 0x1234)});
    const ImageHandle long_one = LoadImageFile(Path("long.bmp").c_str());
    ASSERT_NE(long_one, -1) << w << " x " << h;
    ClearDrawTarget();
    DrawImageAt(-w + 1, -h + 1, long_one, 0);
    EXPECT_EQ(BackPixel(0, 0), 0x1234);
  }
  EXPECT_TRUE(HeadlessLogLines().empty());
}

// ---- every form of BMP ------------------------------------------------------

using Bytes = std::vector<uint8_t>;

void PutLe(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// How a test BMP is stored.
struct BmpForm {
  const char* name;
  int header;            // 12 (core), 40, 56, 124
  int bits;
  int compression;       // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool top_down;
  std::vector<uint32_t> masks;  // bit fields: red, green, blue (alpha)
};

// A BMP file of the given form: its palette (0xRRGGBB each), then its
// pixel data as given (rows or codes).
Bytes BmpFile(const BmpForm& f, int w, int h, const std::vector<uint32_t>& palette, const Bytes& data) {
  Bytes b = {'B', 'M'};
  const int entry = f.header == 12 ? 3 : 4;
  const bool masks_after = f.header == 40 && !f.masks.empty();
  const uint32_t at = static_cast<uint32_t>(14 + f.header + (masks_after ? 12 : 0) + palette.size() * entry);
  PutLe(b, static_cast<uint32_t>(at + data.size()), 4);
  PutLe(b, 0, 4);
  PutLe(b, at, 4);
  PutLe(b, f.header, 4);
  if (f.header == 12) {
    PutLe(b, w, 2);
    PutLe(b, h, 2);
    PutLe(b, 1, 2);
    PutLe(b, f.bits, 2);
  } else {
    PutLe(b, w, 4);
    PutLe(b, f.top_down ? -h : h, 4);
    PutLe(b, 1, 2);
    PutLe(b, f.bits, 2);
    PutLe(b, f.compression, 4);
    for (const uint32_t v : {0u, 2835u, 2835u, static_cast<uint32_t>(palette.size()), 0u}) PutLe(b, v, 4);
    for (const uint32_t m : f.masks) PutLe(b, m, 4);
    if (!masks_after) b.resize(14 + f.header, 0);
  }
  for (const uint32_t c : palette) PutLe(b, c, entry);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Every form of BMP the reader takes gives the pixels SDL's loader gave the
// game before it had its own: palettes of 1, 4 and 8 bits, runs of 8 and 4
// bits (with moves and runs past the row's end), 16 bits as 5-5-5 or
// through masks (channels widened as SDL widens them), 24 bits, 32 bits
// whose alpha counts only when some pixel has any, core, info and V3 to V5
// headers, bottom-up and top-down; whole, and cut to a tile at its top-left.
TEST_F(KitImageTest, EveryFormOfBmpGivesItsPixels) {
  constexpr int kW = 7, kH = 5;
  const std::vector<uint32_t> palette = {0x102030, 0xF04080, 0x20C0E0, 0xFFFFFF, 0x808000, 0x00FF7F, 0x7F00FF, 0xC8A064,
                                         0x040404, 0xFC0000, 0x00FC00, 0x0000FC, 0x336699, 0x996633, 0x639C39, 0xE0E0E0};
  const auto index = [](int x, int y, int bits) { return (x * 3 + y * 5) % (bits == 1 ? 2 : 16); };
  const auto pack = [](uint32_t rgb) { return PackColor(rgb >> 16, rgb >> 8 & 255, rgb & 255); };
  // A channel of n bits widened to 8, as SDL does. A core header has a palette
  // of 2^bits colours.
  const auto widen = [](uint32_t v, int n) { return v * 255 / ((1u << n) - 1); };
  const auto see_through = [](int x, int y) { return (x + y) % 3 == 0; };

  const BmpForm forms[] = {
      {"24", 40, 24, 0, false, {}},
      {"24 top-down", 40, 24, 0, true, {}},
      {"24 core", 12, 24, 0, false, {}},
      {"32 no alpha", 40, 32, 0, false, {}},
      {"32 alpha", 40, 32, 0, false, {}},
      {"32 V5 masks RGBA", 124, 32, 3, true, {0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu}},
      {"16 5-5-5", 40, 16, 0, false, {}},
      {"16 masks 5-6-5", 40, 16, 3, false, {0xF800u, 0x7E0u, 0x1Fu}},
      {"16 V3 masks 4-4-4-4", 56, 16, 3, false, {0xF00u, 0xF0u, 0xFu, 0xF000u}},
      {"8", 40, 8, 0, false, {}},
      {"4 core", 12, 4, 0, false, {}},
      {"4 top-down", 40, 4, 0, true, {}},
      {"1", 40, 1, 0, false, {}},
      {"RLE8", 40, 8, 1, false, {}},
      {"RLE4", 40, 4, 2, false, {}},
  };
  for (const BmpForm& f : forms) {
    SCOPED_TRACE(f.name);
    // Every pixel opaque, or some less than half (and the others wholly).
    const bool has_alpha = (f.bits == 32 && std::string(f.name) != "32 no alpha") || f.masks.size() == 4;
    std::vector<uint16_t> expect(kW * kH);
    Bytes data;
    if (f.compression == 1 || f.compression == 2) {
      // From the bottom: a run of the whole row; three given one by one
      // (padded), then a run; a move two right and one up, leaving the rest
      // of that row unnamed, and a run; a run past the row's end; the end.
      const bool four = f.compression == 2;
      const Bytes one_by_one = four ? Bytes{0x23, 0x40} : Bytes{2, 3, 4, 0};
      data = {7, static_cast<uint8_t>(four ? 0x12 : 1), 0, 0, 0, 3};
      data.insert(data.end(), one_by_one.begin(), one_by_one.end());
      data.insert(data.end(), {4, static_cast<uint8_t>(four ? 0x55 : 5), 0, 0, 0, 2, 2, 1, 5,
                               static_cast<uint8_t>(four ? 0x66 : 6), 0, 0, 9, static_cast<uint8_t>(four ? 0x78 : 7), 0, 1});
      const int rows[kH][kW] = {{7, four ? 8 : 7, 7, four ? 8 : 7, 7, four ? 8 : 7, 7},
                                {0, 0, 6, 6, 6, 6, 6},
                                {0, 0, 0, 0, 0, 0, 0},
                                {2, 3, 4, 5, 5, 5, 5},
                                {1, four ? 2 : 1, 1, four ? 2 : 1, 1, four ? 2 : 1, 1}};
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) expect[y * kW + x] = pack(palette[rows[y][x]]);
    } else {
      const int stride = (kW * f.bits + 31) / 32 * 4;
      for (int k = 0; k < kH; ++k) {
        const int y = f.top_down ? k : kH - 1 - k;
        Bytes row(stride, 0);
        for (int x = 0; x < kW; ++x) {
          const int i = index(x, y, f.bits);
          const uint32_t c = palette[i];
          const uint32_t r = c >> 16, g = c >> 8 & 255, b = c & 255, a = see_through(x, y) ? 0x7F : 0xFF;
          uint16_t& out = expect[y * kW + x];
          if (f.bits <= 8) {
            row[x * f.bits / 8] |= static_cast<uint8_t>(i << (8 - f.bits - x * f.bits % 8));
            out = pack(c);
          } else if (f.bits == 24) {
            row[x * 3] = b, row[x * 3 + 1] = g, row[x * 3 + 2] = r;
            out = pack(c);
          } else if (f.bits == 32) {
            const uint32_t v = f.masks.empty() ? (has_alpha ? a : 0) << 24 | c : r << 24 | g << 16 | b << 8 | a;
            for (int n = 0; n < 4; ++n) row[x * 4 + n] = static_cast<uint8_t>(v >> (8 * n));
            out = has_alpha && a < 128 ? 0 : pack(c);
          } else {
            // 16 bits: the top bits of each channel, widened back.
            const int rb = f.masks.empty() ? 5 : f.masks.size() == 4 ? 4 : 5, gb = f.masks.size() == 3 ? 6 : rb;
            const uint32_t rv = r >> (8 - rb), gv = g >> (8 - gb), bv = b >> (8 - rb);
            const uint32_t v = f.masks.size() == 4   ? (a >> 4) << 12 | rv << 8 | gv << 4 | bv
                               : f.masks.size() == 3 ? rv << 11 | gv << 5 | bv
                                                     : rv << 10 | gv << 5 | bv;
            row[x * 2] = static_cast<uint8_t>(v), row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            out = has_alpha && widen(a >> 4, 4) < 128 ? 0 : pack(widen(rv, rb) << 16 | widen(gv, gb) << 8 | widen(bv, rb));
          }
        }
        data.insert(data.end(), row.begin(), row.end());
      }
    }
    const std::vector<uint32_t> used =
        f.bits > 8 ? std::vector<uint32_t>{} : f.bits == 1 ? std::vector<uint32_t>(palette.begin(), palette.begin() + 2) : palette;
    WriteBytes(Path("form.bmp"), BmpFile(f, kW, kH, used, data));
    ImageHandle whole = LoadImageFile(Path("form.bmp").c_str()), tile = -1;
    ASSERT_EQ(LoadImageTiles(Path("form.bmp").c_str(), 1, 1, 1, kW - 2, kH - 2, &tile), 0);
    ASSERT_NE(whole, -1);
    ASSERT_NE(tile, -1);
    for (const auto& [handle, w, h] : {std::tuple{whole, kW, kH}, std::tuple{tile, kW - 2, kH - 2}}) {
      DrawRectangle(0, 0, 20, 20, 0x4208, 1);
      DrawImageAt(0, 0, handle, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(BackPixel(x, y), expect[y * kW + x]) << x << "," << y << " of " << w;
      EXPECT_EQ(BackPixel(w, 0), 0x4208);
    }
  }
  EXPECT_TRUE(HeadlessLogLines().empty());
}

// A picture that claims an absurd size, is cut short, is none of the three
// formats or is missing is refused before anything is decoded: no handle,
// no tiles, nothing drawn, and one error line naming the file, once.
TEST_F(KitImageTest, DamagedPicturesAreMissingWithOneLineEach) {
  WriteBmp(Path("small.bmp"), Numbered(2, 2));
  const std::vector<uint8_t> bmp = ReadBytes(Path("small.bmp"));
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* said;  // a part of the error line besides the file name
  };
  std::vector<Damage> cases;
  auto add = [&](const char* name, std::vector<uint8_t> bytes, const char* said) {
    cases.push_back({name, std::move(bytes), said});
  };
  auto with = [](std::vector<uint8_t> b, size_t at, uint32_t v, int bytes, bool big_endian) {
    Put(b, at, v, bytes, big_endian);
    return b;
  };
  add("huge.bmp", with(with(bmp, 18, 40000, 4, false), 22, 40000, 4, false), "40000 x 40000");
  add("top-down.bmp", with(with(bmp, 18, 40000, 4, false), 22, static_cast<uint32_t>(-40000), 4, false),
      "40000 x 40000");
  add("zero-wide.bmp", with(bmp, 18, 0, 4, false), "0 x 2");
  {
    std::vector<uint8_t> core(bmp.begin(), bmp.begin() + 26);
    Put(core, 14, 12, 4, false);   // the old core header: 16-bit sizes
    Put(core, 18, 5000, 2, false);
    Put(core, 20, 2, 2, false);
    core.insert(core.end(), {1, 0, 24, 0});
    add("core.bmp", core, "5000 x 2");
  }
  {
    WriteBmp(Path("wide.bmp"), {4097, 1, std::vector<uint16_t>(4097, 0x1234)});
    add("wide.bmp", ReadBytes(Path("wide.bmp")), "4097 x 1");
  }
  add("huge.png", with(with(kPng, kPngSize, 40000, 4, true), kPngSize + 4, 40000, 4, true), "40000 x 40000");
  add("cut.png", std::vector<uint8_t>(kPng.begin(), kPng.begin() + 45), "cut.png");
  add("huge.jpg", with(with(kJpeg, kJpegFrame, 40000, 2, true), kJpegFrame + 2, 40000, 2, true),
      "40000 x 40000");
  // Three components at full resolution: the coefficients that a picture in
  // more than one scan keeps (6 bytes a pixel) alone take more than the
  // whole asset budget, however little of it is kept.
  const int side = static_cast<int>(std::sqrt(kit::kAssetBudgetBytes / 5.5)) / 16 * 16;
  const std::string claim = std::to_string(side) + " x " + std::to_string(side) + " pixels: it would take more";
  add("progressive.jpg", ThreeComponentJpeg(0xC2, true, side, side), claim.c_str());
  add("multi-scan.jpg", ThreeComponentJpeg(0xC0, false, side, side), claim.c_str());
  add("frame-only.jpg", std::vector<uint8_t>(kJpeg.begin(), kJpeg.begin() + kJpegFrame + 12),
      "damaged or cut short");
  add("cut.jpg", std::vector<uint8_t>(kJpeg.begin(), kJpeg.begin() + 60), "damaged or cut short");
  {
    std::vector<uint8_t> no_frame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9};
    add("no-frame.jpg", no_frame, "damaged or cut short");
  }
  add("cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 20), "damaged or cut short");
  {
    std::vector<uint8_t> padded = bmp;  // more bytes than a 2 x 2 picture can ever take
    padded.resize(bmp.size() + (2 << 20), 0);
    add("padded.bmp", padded, "a file of 2.0 MB for 2 x 2 pixels");
  }
  add("picture.gif", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0}, "not a BMP, PNG or JPEG");
  add("empty.bmp", {}, "not a BMP, PNG or JPEG");

  DrawRectangle(0, 0, SCREEN_W, SCREEN_H, 0x4208, 1);
  const uint64_t screen = KitScreenHash(SCREEN_BACK);
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    const std::string file = Path(d.name);
    WriteBytes(file, d.bytes);
    ImageHandle tiles[4] = {7, 7, 7, 7};
    const size_t lines = HeadlessLogLines().size();
    EXPECT_EQ(LoadImageFile(file.c_str()), -1);
    EXPECT_EQ(LoadImageTiles(file.c_str(), 4, 2, 2, 1, 1, tiles), -1);
    for (ImageHandle h : tiles) EXPECT_EQ(h, -1);
    DrawImageFile(0, 0, file.c_str(), 0);
    EXPECT_EQ(KitScreenHash(SCREEN_BACK), screen);
    ASSERT_EQ(HeadlessLogLines().size(), lines + 1) << "one line, however often it is tried";
    EXPECT_NE(HeadlessLogLines().back().find(file), std::string::npos) << HeadlessLogLines().back();
    EXPECT_NE(HeadlessLogLines().back().find(d.said), std::string::npos) << HeadlessLogLines().back();
  }
  const size_t lines = HeadlessLogLines().size();
  EXPECT_EQ(LoadImageFile(Path("missing.bmp").c_str()), -1);
  ASSERT_EQ(HeadlessLogLines().size(), lines + 1);
  EXPECT_NE(HeadlessLogLines().back().find(Path("missing.bmp")), std::string::npos);
}

// The pixels every image holds are booked in the one budget of asset memory
// that the sounds share, and what a picture takes to load must fit in what
// is left: a picture that loads alone is refused once the images held leave
// too little, with one line that says so, and loads again once they are
// released. A picture drawn straight from its file keeps only the part that
// showed.
TEST_F(KitImageTest, HeldPicturesShrinkTheBudgetForTheNext) {
  constexpr int kSide = 1024;  // 2 MB of ours
  const std::string big = Path("big.png");
  WritePng(big, kSide, kSide, [](int x, int y) { return (x ^ y) & 64 ? 0x2040C0u : 0u; });
  WriteBmp(Path("small.bmp"), Numbered(5, 3));
  const int64_t full = kit::AssetBytesLeft();
  EXPECT_EQ(full, kit::kAssetBudgetBytes) << "nothing is held yet";
  DrawImageFile(0, 0, big.c_str(), 0);
  EXPECT_EQ(BackPixel(64, 0), PackColor(0x20, 0x40, 0xC0));
  const int64_t shown = full - kit::AssetBytesLeft();
  EXPECT_EQ(shown, SCREEN_W * SCREEN_H * 2) << "the screen's part kept, the rest given back";

  int64_t held = 0;
  for (ImageHandle h; (h = LoadImageFile(big.c_str())) != -1;) {
    ++held;
    const int64_t booked = full - shown - kit::AssetBytesLeft();
    EXPECT_GE(booked, held * kSide * kSide * 2);
    EXPECT_LE(booked, held * kSide * kSide * 21 / 10) << "the pixels, and the runs of the colour key";
    ASSERT_LT(held, 1000);
  }
  EXPECT_GE(held * kSide * kSide * 21 / 10, kit::kAssetBudgetBytes - kSide * kSide * 2) << "held to the end";
  ASSERT_FALSE(HeadlessLogLines().empty());
  const std::string& line = HeadlessLogLines().back();
  EXPECT_NE(line.find("cannot load the picture " + big + ": its header claims 1024 x 1024 pixels: it would "
                      "take more than the "),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(" MB left for pictures and sounds"), std::string::npos) << line;
  EXPECT_NE(LoadImageFile(Path("small.bmp").c_str()), -1) << "a small one still fits";

  ShutDownKit();
  EXPECT_EQ(kit::AssetBytesLeft(), full) << "all given back";
  ASSERT_EQ(StartKit(), 0);
  EXPECT_NE(LoadImageFile(big.c_str()), -1);
  EXPECT_TRUE(HeadlessLogLines().empty());
}

// A file drawn again, unchanged and in the same area, is not read again;
// a changed file, another area or another file is read anew.
TEST_F(KitImageTest, AFileDrawnAgainUnchangedIsNotReadAgain) {
  const std::string file = Path("title.bmp");
  const TestPicture red{2, 2, std::vector<uint16_t>(4, PackColor(255, 0, 0))};
  const TestPicture blue{2, 2, std::vector<uint16_t>(4, PackColor(0, 0, 255))};
  WriteBmp(file, red);
  // Each row is one look at least: a count that stands still read nothing.
  const auto draw = [&](int x, int y) {
    const int looks = kit::LoadLooks();
    ClearDrawTarget();
    DrawImageFile(x, y, file.c_str(), 0);
    return kit::LoadLooks() != looks;
  };
  EXPECT_TRUE(draw(0, 100));
  EXPECT_FALSE(draw(0, 100)) << "the same file again";
  EXPECT_EQ(BackPixel(1, 101), PackColor(255, 0, 0));
  EXPECT_TRUE(draw(0, 101)) << "another area";
  // Replaced by another file of the same size, as an editor saves it.
  WriteBmp(Path("new.bmp"), blue);
  std::filesystem::rename(Path("new.bmp"), file);
  EXPECT_TRUE(draw(0, 101));
  EXPECT_EQ(BackPixel(1, 102), PackColor(0, 0, 255));
  // Rewritten in place, a second later.
  const auto then = std::filesystem::last_write_time(file);
  WriteBmp(file, red);
  std::filesystem::last_write_time(file, then + std::chrono::seconds(1));
  EXPECT_TRUE(draw(0, 101));
  EXPECT_EQ(BackPixel(1, 102), PackColor(255, 0, 0));
  std::filesystem::remove(file);
  draw(0, 101);
  EXPECT_EQ(BackPixel(1, 102), 0) << "gone, so nothing drawn";
}

// A sheet keeps only the part its tiles cover: of a picture 4096 wide,
// tiles of 32 x 32, three across and three down, hold 96 x 96 pixels.
TEST_F(KitImageTest, SheetKeepsOnlyTheTilesPart) {
  // Every pixel of the tiles' part tells where it is; the rest is grey.
  const auto colour = [](int x, int y) -> uint32_t {
    return x < 96 && y < 96 ? 0x800000u | static_cast<uint32_t>(x) << 8 | (static_cast<uint32_t>(y) + 64)
                            : 0x606060u;
  };
  WritePng(Path("sheet.png"), 4096, 512, colour);
  const int64_t full = kit::AssetBytesLeft();
  ImageHandle tiles[8];
  ASSERT_EQ(LoadImageTiles(Path("sheet.png").c_str(), 8, 3, 3, 32, 32, tiles), 0);
  EXPECT_GE(full - kit::AssetBytesLeft(), 96 * 96 * 2);
  EXPECT_LE(full - kit::AssetBytesLeft(), 96 * 96 * 3) << "the tiles' pixels and runs, no more";
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(tiles[i], -1);
    ExpectTileDrawn(tiles[i], i, 3, 32, 32, 100, 50, 1, [&colour](int x, int y) {
      const uint32_t c = colour(x, y);
      return PackColor(c >> 16, (c >> 8) & 255, c & 255);
    });
  }
}

// Two PNGs with what damaged files trip over: ancillary chunks before the
// picture and the picture split in two chunks (3 x 2 RGB: red, green, blue /
// white, (16, 32, 64), black), and an interlaced palette picture whose
// entry 1 (white) is see-through (3 x 3: 0 1 2 / 2 0 1 / 1 2 0; red, white,
// green).
const std::vector<uint8_t> kChunkyPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
    0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4d, 0x41, 0x00, 0x00, 0xb1, 0x8f,
    0x0b, 0xfc, 0x61, 0x05, 0x00, 0x00, 0x00, 0x09, 0x74, 0x45, 0x58, 0x74, 0x54, 0x69, 0x74,
    0x6c, 0x65, 0x00, 0x63, 0x75, 0x74, 0x79, 0x4e, 0xac, 0xd2, 0x00, 0x00, 0x00, 0x0b, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc1, 0xff, 0xff, 0xc5,
    0x78, 0xd7, 0x6f, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0xff, 0x17, 0x50, 0x70,
    0x00, 0x32, 0x01, 0x46, 0xcf, 0x06, 0x6b, 0xb1, 0x06, 0xa1, 0x43, 0x00, 0x00, 0x00, 0x00,
    0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kInterlacedPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x08, 0x03, 0x00, 0x00, 0x01, 0x16,
    0xf1, 0x75, 0x1b, 0x00, 0x00, 0x00, 0x09, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0xff,
    0xff, 0xff, 0x00, 0xff, 0x00, 0xa9, 0xad, 0x72, 0x48, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52,
    0x4e, 0x53, 0xff, 0x00, 0xe5, 0xb7, 0x30, 0x4a, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41,
    0x54, 0x78, 0xda, 0x63, 0x60, 0x60, 0x60, 0x62, 0x60, 0x64, 0x00, 0x22, 0x26, 0x10, 0x03,
    0x00, 0x00, 0x49, 0x00, 0x0a, 0x4f, 0xef, 0x64, 0x24, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Every cut of a PNG, at every byte, either loads the whole picture (only
// the closing chunk missing) or is refused with one line naming it; none
// hangs the loader or loads part of the picture.
TEST_F(KitImageTest, PngCutAtEveryByteLoadsWholeOrIsRefused) {
  const uint16_t r = PackColor(255, 0, 0), g = PackColor(0, 255, 0), b = PackColor(0, 0, 255),
                 w = PackColor(255, 255, 255), m = PackColor(16, 32, 64);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& bytes;
    int w, h;
    std::vector<uint16_t> px;
  };
  const Case cases[] = {{"chunky", kChunkyPng, 3, 2, {r, g, b, w, m, 0}},
                        {"interlaced", kInterlacedPng, 3, 3, {r, 0, g, g, r, 0, 0, g, r}}};
  // A loader going round for ever ends this process by the alarm instead of
  // hanging the suite.
  alarm(60);
  for (const Case& c : cases) {
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      const std::string file = Path((c.name + std::to_string(cut) + ".png").c_str());
      WriteBytes(file, std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + cut));
      const size_t lines = HeadlessLogLines().size();
      const ImageHandle h = LoadImageFile(file.c_str());
      if (h == -1) {
        EXPECT_LT(cut, c.bytes.size() - 11) << "refused with its picture whole";
        ASSERT_EQ(HeadlessLogLines().size(), lines + 1);
        EXPECT_NE(HeadlessLogLines().back().find(file), std::string::npos);
        continue;
      }
      EXPECT_GE(cut, c.bytes.size() - 12) << "loaded without its picture whole";
      EXPECT_EQ(HeadlessLogLines().size(), lines);
      ClearDrawTarget();
      DrawImageAt(0, 0, h, 0);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) EXPECT_EQ(BackPixel(x, y), c.px[y * c.w + x]) << x << "," << y;
    }
  }
  alarm(0);
}

// An interlaced sheet is read whole, but it keeps at 32 bits only the rows
// its tiles cover while it loads (the others pass through one row): its
// tiles are as in the picture.
TEST_F(KitImageTest, InterlacedSheetKeepsItsTiles) {
  WriteBytes(Path("sheet.png"), kInterlacedPng);
  ImageHandle tiles[3];
  ASSERT_EQ(LoadImageTiles(Path("sheet.png").c_str(), 3, 2, 2, 1, 1, tiles), 0);
  const uint16_t grey = 0x4208;
  const PackedColor expect[3] = {PackColor(255, 0, 0), 0, PackColor(0, 255, 0)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    DrawRectangle(0, 0, 20, 20, grey, 1);
    DrawImageAt(5, 5, tiles[i], 0);
    EXPECT_EQ(BackPixel(5, 5), expect[i]);
    EXPECT_EQ(BackPixel(6, 5), grey);
    EXPECT_EQ(BackPixel(5, 6), grey);
  }
}

// What is not a regular file is refused at once: a folder, a FIFO (with no
// writer, or with one that never writes) and a link to an endless device.
// Each is tried in a child process with an alarm set, so that a loader that
// waits for ever fails the test instead of hanging it.
TEST_F(KitImageTest, OnlyRegularFilesAreRead) {
  std::filesystem::create_directory(Path("folder.bmp"));
  ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(Path("held-fifo.png").c_str(), 0644), 0);
  const int writer = open(Path("held-fifo.png").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "\x89PNG", 4), 4);
  std::filesystem::create_symlink("/dev/zero", Path("zero.bmp"));
  std::filesystem::create_symlink("/dev/urandom", Path("random.jpg"));
  for (const char* name : {"folder.bmp", "fifo.png", "held-fifo.png", "zero.bmp", "random.jpg"}) {
    SCOPED_TRACE(name);
    const std::string file = Path(name);
    EXPECT_EXIT(
        {
          alarm(30);
          const size_t lines = HeadlessLogLines().size();
          const bool refused = LoadImageFile(file.c_str()) == -1;
          DrawImageFile(0, 0, file.c_str(), 0);
          const bool one_line = HeadlessLogLines().size() == lines + 1 &&
                                HeadlessLogLines().back().find(file + ": it is not a regular file") !=
                                    std::string::npos;
          std::_Exit(refused && one_line ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
  close(writer);
}

// A screenshot read back gives the same pixels, for an odd width whose
// rows need padding, from either screen.
TEST_F(KitImageTest, ScreenshotRoundTrip) {
  for (int target : {SCREEN_BACK, SCREEN_FRONT}) {
    SetDrawTarget(target);
    for (int y = 0; y < SCREEN_H; ++y)
      for (int x = 0; x < 40; ++x)
        DrawRectangle(x, y, x + 1, y + 1, static_cast<PackedColor>((x * 1637 + y * 97) & 0xFFFF), 1);
    const std::string file = Path(target == SCREEN_BACK ? "back.bmp" : "front.bmp");
    ASSERT_EQ(DrawScreenSave(3, 5, 16, 12, file.c_str()), 0);  // 13 x 7

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54u + 40u * 7u);  // rows of 39 bytes padded to 40
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
    EXPECT_EQ(bytes[30], 0);   // no compression

    const ImageHandle shot = LoadImageFile(file.c_str());
    ASSERT_NE(shot, -1);
    SetDrawTarget(SCREEN_BACK);
    DrawRectangle(100, 100, 200, 200, 0, 1);
    DrawImageAt(100, 100, shot, 0);
    const uint16_t* source = KitScreenPixels(target);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(BackPixel(100 + x, 100 + y), source[(5 + y) * SCREEN_W + 3 + x]) << x << "," << y;
    EXPECT_EQ(BackPixel(113, 100), 0);
    EXPECT_EQ(BackPixel(100, 107), 0);
  }
  EXPECT_EQ(DrawScreenSave(0, 0, 640, 480, Path("no/such/dir.bmp").c_str()), -1);
}

}  // namespace
