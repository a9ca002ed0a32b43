// Pictures: loading by content, cutting tiles, drawing straight from a file,
// and screenshots read back.
#include <fstream>
#include <iterator>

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
    ClearDrawTarget();
    DrawImageAt(10, 10, tiles[i], 0);
    const int sx = (i % 3) * 2, sy = (i / 3) * 2;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(BackPixel(10 + x, 10 + y), pic.px[(sy + y) * 6 + sx + x]);
    EXPECT_EQ(BackPixel(12, 10), 0);  // only the tile
    EXPECT_EQ(BackPixel(10, 12), 0);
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
