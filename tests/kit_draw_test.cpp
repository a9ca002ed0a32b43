// The software blitters: colour key, mirror, parts, turning and scaling,
// clipping, rectangles, blending, and the two screens.
#include <cmath>
#include <functional>

#include "kit_fixture.h"

namespace {

// The picture drawn below, 4 x 2, with one pure black pixel (K):
//   A B K C
//   D E F G
constexpr uint16_t A = 0xF800, B = 0x07E0, C = 0x001F, D = 0xFFE0, E = 0xF81F, F = 0x07FF,
                   G = 0xFFFF, K = 0x0000, BG = 0x4208, R = 0x8410;
// These letters turn screen colours into the character rows that the cases compare, with BG shown
// as '.'.
const std::map<uint16_t, char> kNames = {{A, 'A'}, {B, 'B'}, {C, 'C'}, {D, 'D'}, {E, 'E'},
                                         {F, 'F'}, {G, 'G'}, {K, 'K'}, {BG, '.'}, {R, 'R'}};

// Each test starts with the 4x2 picture loaded into image_ and the back screen filled with BG.
class KitDrawTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Pixels go in row-major order, so the top row is A B K C and the bottom row is D E F G.
    WriteBmp(Path("abc.bmp"), {4, 2, {A, B, K, C, D, E, F, G}});
    image_ = LoadImageFile(Path("abc.bmp").c_str());
    // A handle of -1 means the load failed.
    ASSERT_NE(image_, -1);
    DrawRectangle(0, 0, SCREEN_W, SCREEN_H, BG, 1);
  }
  ImageHandle image_ = -1;
};

// The compared region is as wide as the first expected row and as tall as the number of rows.
struct DrawCase {
  const char* name;
  std::function<void(ImageHandle)> draw;
  int x, y;  // top-left of the region compared
  std::vector<std::string> expect;
};

// The region in each case has a one-pixel BG border. For DrawImageRotated the point given is the
// centre: the 4x2 picture at (20, 20) covers x 18..21 and y 19..20. Turned by pi/2, it becomes 2x4
// and covers x 19..20 and y 18..21. In the part that reaches past the image, source (2, 1) at 4x4
// shows only F and G, because source pixels outside the picture are skipped.
const DrawCase kDrawCases[] = {
    {"opaque", [](ImageHandle h) { DrawImageAt(10, 10, h, 0); }, 9, 9,
     {"......", ".ABKC.", ".DEFG.", "......"}},
    {"colour key leaves black out", [](ImageHandle h) { DrawImageAt(10, 10, h, 1); }, 9, 9,
     {"......", ".AB.C.", ".DEFG.", "......"}},
    {"mirror", [](ImageHandle h) { DrawImagePart(10, 10, 0, 0, 4, 2, h, 0, 1); }, 9, 9,
     {"......", ".CKBA.", ".GFED.", "......"}},
    {"mirror with key", [](ImageHandle h) { DrawImagePart(10, 10, 0, 0, 4, 2, h, 1, 1); }, 9, 9,
     {"......", ".C.BA.", ".GFED.", "......"}},
    {"part", [](ImageHandle h) { DrawImagePart(10, 10, 1, 0, 2, 2, h, 0, 0); }, 9, 9,
     {"......", ".BK...", ".EF...", "......"}},
    {"part mirrored", [](ImageHandle h) { DrawImagePart(10, 10, 1, 0, 2, 1, h, 0, 1); }, 9, 9,
     {"......", ".KB...", "......"}},
    {"part reaching past the image", [](ImageHandle h) { DrawImagePart(10, 10, 2, 1, 4, 4, h, 0, 0); },
     9, 9, {"......", ".FG...", "......"}},
    {"negative position", [](ImageHandle h) { DrawImageAt(-1, -1, h, 0); }, 0, 0,
     {"EFG.", "...."}},
    {"bottom right edge", [](ImageHandle h) { DrawImageAt(637, 479, h, 0); }, 636, 478,
     {"....", ".ABK"}},
    {"clip area, right and bottom exclusive",
     [](ImageHandle h) {
       // Right and bottom are exclusive, so only x 11..12 on row 10 can change: B and K.
       SetClipArea(11, 10, 13, 11);
       DrawImageAt(10, 10, h, 0);
     },
     9, 9, {"......", "..BK..", "......"}},
    {"SetDrawTarget resets the clip",
     [](ImageHandle h) {
       SetClipArea(0, 0, 1, 1);
       // Because the target is reset, the 1x1 clip set just before has no effect on the draw.
       SetDrawTarget(SCREEN_BACK);
       DrawImageAt(10, 10, h, 0);
     },
     9, 9, {"......", ".ABKC.", ".DEFG.", "......"}},
    {"empty clip draws nothing",
     [](ImageHandle h) {
       // Here x1 is greater than x2 and y1 is greater than y2, so the area is empty. Both the
       // picture and the rectangle leave the screen untouched.
       SetClipArea(20, 20, 10, 10);
       DrawImageAt(10, 10, h, 0);
       DrawRectangle(0, 0, 40, 40, R, 1);
     },
     9, 9, {"......", "......"}},
    {"invalid handles draw nothing",
     [](ImageHandle h) {
       // None of these handles may draw through any of the three calls, and none may disturb the
       // screen.
       for (ImageHandle bad : {-1, 0, h + 1000}) {
         DrawImageAt(10, 10, bad, 0);
         DrawImagePart(10, 10, 0, 0, 4, 2, bad, 0, 0);
         DrawImageRotated(12, 11, 1.0, 0.0, bad, 0, 0);
       }
     },
     9, 9, {"......", "......", "......"}},
    {"turned by 0 around its centre", [](ImageHandle h) { DrawImageRotated(20, 20, 1.0, 0.0, h, 0, 0); },
     17, 18, {"......", ".ABKC.", ".DEFG.", "......"}},
    {"turned by pi/2 clockwise", [](ImageHandle h) { DrawImageRotated(20, 20, 1.0, M_PI / 2, h, 0, 0); },
     17, 17, {"......", "..DA..", "..EB..", "..FK..", "..GC..", "......"}},
    {"turned by pi", [](ImageHandle h) { DrawImageRotated(20, 20, 1.0, M_PI, h, 0, 0); }, 17, 18,
     {"......", ".GFED.", ".CKBA.", "......"}},
    {"turned by pi with key", [](ImageHandle h) { DrawImageRotated(20, 20, 1.0, M_PI, h, 1, 0); },
     17, 18, {"......", ".GFED.", ".C.BA.", "......"}},
    {"turned and mirrored", [](ImageHandle h) { DrawImageRotated(20, 20, 1.0, 0.0, h, 0, 1); }, 17,
     18, {"......", ".CKBA.", ".GFED.", "......"}},
    {"scaled by 2", [](ImageHandle h) { DrawImageRotated(20, 20, 2.0, 0.0, h, 0, 0); }, 15, 17,
     {"..........", ".AABBKKCC.", ".AABBKKCC.", ".DDEEFFGG.", ".DDEEFFGG.", ".........."}},
    {"turned partly off the screen", [](ImageHandle h) { DrawImageRotated(0, 0, 1.0, 0.0, h, 0, 0); },
     0, 0, {"FG.", "..."}},
    {"rectangle, right and bottom exclusive", [](ImageHandle) { DrawRectangle(10, 10, 13, 12, R, 1); },
     9, 9, {"......", ".RRR..", ".RRR..", "......"}},
    {"rectangle off the top left", [](ImageHandle) { DrawRectangle(-5, -5, 2, 1, R, 1); }, 0, 0,
     {"RR.", "..."}},
    {"rectangle off the bottom right", [](ImageHandle) { DrawRectangle(638, 478, 700, 900, R, 1); },
     637, 477, {"...", ".RR", ".RR"}},
    {"rectangle clipped",
     [](ImageHandle) {
       // Only column 11 and rows 0..10 are open, so the 3x2 rectangle leaves a single R at (11,
       // 10).
       SetClipArea(11, 0, 12, 11);
       DrawRectangle(10, 10, 13, 12, R, 1);
     },
     9, 9, {"......", "..R...", "......"}},
    {"rectangle outline", [](ImageHandle) { DrawRectangle(10, 10, 14, 13, R, 0); }, 9, 9,
     {"......", ".RRRR.", ".R..R.", ".RRRR.", "......"}},
    {"clear ignores the clip",
     [](ImageHandle) {
       // The clear fills with black (K) beyond the 1x1 clip.
       SetClipArea(0, 0, 1, 1);
       ClearDrawTarget();
     },
     0, 0, {"KKK", "KKK"}},
};

// Each case may change the clip, the target or both, so every pass resets them before drawing.
TEST_F(KitDrawTest, DrawsExactPixels) {
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.name);
    // This must come before the fill. Otherwise a clip left by the previous case would limit the
    // background fill, and stale pixels would remain.
    SetDrawTarget(SCREEN_BACK);
    DrawRectangle(0, 0, SCREEN_W, SCREEN_H, BG, 1);
    c.draw(image_);
    EXPECT_EQ(Region(c.x, c.y, static_cast<int>(c.expect[0].size()),
                     static_cast<int>(c.expect.size()), kNames),
              c.expect);
  }
}

// Every angle and scale covers the turned picture without holes: inside
// the turned square of a solid picture every pixel is drawn.
TEST_F(KitDrawTest, TurnedPictureHasNoHoles) {
  // Every pixel of the 16x16 picture is R, so any pixel inside the turned square that is not R is
  // a hole.
  WriteBmp(Path("solid.bmp"), {16, 16, std::vector<uint16_t>(256, R)});
  const ImageHandle solid = LoadImageFile(Path("solid.bmp").c_str());
  for (double scale : {1.0, 1.5, 3.0}) {
    // Steps of 0.13 rad give 49 angles per scale, so the test also covers angles other than right
    // angles.
    for (double angle = 0; angle < 2 * M_PI; angle += 0.13) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " angle " << angle);
      ClearDrawTarget();
      DrawImageRotated(100, 100, scale, angle, solid, 0, 0);
      // The inscribed circle of the turned square, less a pixel of margin.
      const double r = 8 * scale - 1.5;
      int holes = 0;
      // The 60x60 box holds the largest circle, whose radius is 22.5 at scale 3. Distances are
      // measured from pixel centres (x + 0.5, y + 0.5).
      for (int y = 100 - 30; y < 100 + 30; ++y)
        for (int x = 100 - 30; x < 100 + 30; ++x)
          if (std::hypot(x + 0.5 - 100, y + 0.5 - 100) < r && BackPixel(x, y) != R) ++holes;
      EXPECT_EQ(holes, 0);
    }
  }
}

// What each kind of drawing leaves at one pixel, white over black.
struct BlendCase {
  // This label names the kind of drawing in the failure trace.
  const char* what;
  std::function<void()> draw;  // draws white with its top-left at (50, 50)
  int x, y;                    // a pixel it covers
};

TEST_F(KitDrawTest, AlphaBlendingOfImagesRectanglesAndText) {
  // The picture has a white pixel and a black one. Keyed draws leave the black one out.
  WriteBmp(Path("white.bmp"), {2, 1, {0xFFFF, 0x0000}});
  const ImageHandle white = LoadImageFile(Path("white.bmp").c_str());
  ResizeTextFont(18);
  const BlendCase kinds[] = {
      {"image", [&] { DrawImageAt(50, 50, white, 1); }, 50, 50},
      {"turned image", [&] { DrawImageRotated(51, 51, 1.0, 0.0, white, 1, 0); }, 50, 50},
      {"rectangle", [] { DrawRectangle(50, 50, 52, 52, 0xFFFF, 1); }, 50, 50},
      {"text", [] { DrawTextAt(50, 50, "\x81\xA1", 0xFFFF, 0); }, 59, 59},  // a full block
  };
  // Each RGB565 channel of white at amount/255, rounded: 128 gives 16/32/16.
  const struct {
    // BLEND_NONE ignores the amount, so 128 still draws full white.
    int mode, amount;
    uint16_t expect;
  } amounts[] = {{BLEND_ALPHA, 0, 0x0000},   {BLEND_ALPHA, 64, 0x4208}, {BLEND_ALPHA, 128, 0x8410},
                 {BLEND_ALPHA, 255, 0xFFFF}, {BLEND_NONE, 128, 0xFFFF}};
  for (const BlendCase& k : kinds) {
    for (const auto& a : amounts) {
      SCOPED_TRACE(testing::Message() << k.what << " mode " << a.mode << " amount " << a.amount);
      // Blending is switched off before the clear, so every case starts from pure black and only
      // the draw under test is blended.
      SetBlending(BLEND_NONE, 255);
      ClearDrawTarget();
      SetBlending(a.mode, a.amount);
      k.draw();
      EXPECT_EQ(BackPixel(k.x, k.y), a.expect);
    }
  }
  // Over a colour: red at 128 over white keeps full red and halves the rest.
  SetBlending(BLEND_NONE, 0);
  // Under BLEND_NONE the amount is ignored, so the white square is drawn opaque.
  DrawRectangle(0, 0, 10, 10, 0xFFFF, 1);
  SetBlending(BLEND_ALPHA, 128);
  DrawRectangle(0, 0, 10, 10, 0xF800, 1);
  // Red is 31 in both colours and stays 31. Green is (63*127 + 127)/255, which gives 31, and blue
  // is (31*127 + 127)/255, which gives 15. Together that is 0xFBEF.
  EXPECT_EQ(BackPixel(5, 5), 0xFBEF);
  // The key still leaves black out when blending.
  SetBlending(BLEND_NONE, 0);
  // A green background shows whether the keyed pixel changes anything.
  DrawRectangle(60, 60, 70, 70, 0x07E0, 1);
  SetBlending(BLEND_ALPHA, 128);
  DrawImageAt(60, 60, white, 1);
  // (61, 60) is the black pixel of the white picture. The key leaves it out, so the green stays
  // even though blending is on.
  EXPECT_EQ(BackPixel(61, 60), 0x07E0);
}

TEST_F(KitDrawTest, PresentCopiesBackToFrontAndKeepsTheBack) {
  // Both ways of showing the back must behave the same.
  for (void (*show)() : {PresentFrame, CopyBackToFront}) {
    DrawRectangle(0, 0, SCREEN_W, SCREEN_H, BG, 1);
    DrawImageAt(10, 10, image_, 0);
    // The hash is taken before showing, so the checks can prove that the back is unchanged and
    // that the front now matches it.
    const uint64_t back = KitScreenHash(SCREEN_BACK);
    const int count = HeadlessPresentCount();
    show();
    // Each of the two calls counts as one present.
    EXPECT_EQ(HeadlessPresentCount(), count + 1);
    EXPECT_EQ(KitScreenHash(SCREEN_BACK), back);
    EXPECT_EQ(KitScreenHash(SCREEN_FRONT), back);
  }
  // Drawing on the front changes the front only.
  SetDrawTarget(SCREEN_FRONT);
  // The target stays on the front, so this pixel is drawn there only.
  DrawRectangle(0, 0, 1, 1, R, 1);
  EXPECT_EQ(KitPixel(SCREEN_FRONT, 0, 0), R);
  EXPECT_EQ(KitPixel(SCREEN_BACK, 0, 0), BG);
  EXPECT_NE(KitRegionHash(SCREEN_FRONT, 0, 0, 1, 1), KitRegionHash(SCREEN_BACK, 0, 0, 1, 1));
  // The rest of the two screens stays equal.
  EXPECT_EQ(KitRegionHash(SCREEN_FRONT, 1, 0, 640, 480), KitRegionHash(SCREEN_BACK, 1, 0, 640, 480));
}

TEST_F(KitDrawTest, PackColorIsRgb565) {
  // Each channel is cut to its top bits: 5 for red, 6 for green, 5 for blue.
  EXPECT_EQ(PackColor(255, 255, 255), 0xFFFFu);
  EXPECT_EQ(PackColor(255, 0, 0), A);
  // The values are 200>>3 = 25, 100>>2 = 25 and 50>>3 = 6, which pack as 11001 011001 00110.
  EXPECT_EQ(PackColor(200, 100, 50), 0xCB26u);  // 25, 25, 6: the low bits dropped
  // The low 16 bits are the colour: 0xFFFFFF draws white.
  DrawRectangle(0, 0, 1, 1, 0xFFFFFF, 1);
  EXPECT_EQ(BackPixel(0, 0), 0xFFFF);
}

}  // namespace
