// Builds the panel and window pictures: status1.bmp (member band),
// status2.bmp (panel bottom), status3.bmp (message window), status4.bmp
// (choice frame), status5.bmp (name plates), status6.bmp / status7.bmp (gauge
// pictures) and status8.bmp (panel digits).
#include <string>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "noise.h"
#include "pixel_font.h"
#include "source_text.h"

namespace {

// The colour behind every panel number: the digits are drawn opaque, so
// the boxes they sit in share it.
constexpr Color kDigitBack{22, 28, 70};
constexpr Color kDigitInk{236, 240, 255};
constexpr Color kDigitShade{90, 110, 180};
constexpr Color kPanelTop{40, 52, 112}, kPanelBottom{18, 22, 58};
constexpr Color kEdgeLight{176, 194, 240}, kEdgeDark{10, 12, 34};
constexpr Color kShadow{12, 12, 28};

// A bevelled window: light outer line, dark inner line, gradient body.
void Window(Image& img, int x, int y, int w, int h, Color top, Color bottom) {
  // The gradient covers the whole rectangle. Then four nested one-pixel frames are drawn from the
  // outside in: dark, light, dimmed light, dark.
  VerticalGradient(img, x, y, w, h, top, bottom);
  FrameRect(img, x, y, w, h, kEdgeDark);
  FrameRect(img, x + 1, y + 1, w - 2, h - 2, kEdgeLight);
  FrameRect(img, x + 2, y + 2, w - 4, h - 4, Scale(kEdgeLight, 0.55));
  FrameRect(img, x + 3, y + 3, w - 6, h - 6, kEdgeDark);
  // Rounded corners.
  for (int k : {0, 1}) {
    img.Set(x + k, y + 1 - k, kEdgeDark), img.Set(x + w - 1 - k, y + 1 - k, kEdgeDark);
    img.Set(x + k, y + h - 2 + k, kEdgeDark), img.Set(x + w - 1 - k, y + h - 2 + k, kEdgeDark);
  }
  // Puts the light colour back on the corner pixels of the third frame.
  img.Set(x + 2, y + 2, kEdgeLight), img.Set(x + w - 3, y + 2, kEdgeLight);
  img.Set(x + 2, y + h - 3, kEdgeLight), img.Set(x + w - 3, y + h - 3, kEdgeLight);
}

// Besides filling the box, draws a dimmed light line on row y + h and a dark line on row y - 1.
// Both rows lie outside the given rectangle.
void DigitBox(Image& img, int x, int y, int w, int h) {
  FillRect(img, x, y, w, h, kDigitBack);
  FillRect(img, x, y + h, w, 1, Scale(kEdgeLight, 0.6));
  FillRect(img, x, y - 1, w, 1, kEdgeDark);
}

// An 80 x 14 strip of ten 8 px cells. Digit d's glyph starts at (d * 8 + 1, 2). Each ink pixel
// first gets a dark shadow one pixel down and right; the glyph pixel is drawn after it and covers
// the shadow where they overlap. Rows above g.h / 2 use the plain ink and the rest mix 35% toward
// kDigitShade. For example, a 7-row glyph has rows 0 to 2 plain.
Image Digits(const Font& font) {
  Image img(80, 14, kDigitBack);
  for (int d = 0; d < 10; d++) {
    const Glyph& g = GlyphOf(font, "d" + std::to_string(d));
    for (int y = 0; y < g.h; y++)
      for (int x = 0; x < g.w; x++)
        if (g.Ink(x, y)) {
          img.Set(d * 8 + 1 + x + 1, 2 + y + 1, Color{8, 10, 30});
          img.Set(d * 8 + 1 + x, 2 + y, y < g.h / 2 ? kDigitInk : Mix(kDigitInk, kDigitShade, 0.35));
        }
  }
  return img;
}

Image MemberBand() {
  // Starts transparent, but Window then paints every pixel.
  Image img(160, 100);
  Window(img, 0, 0, 160, 100, kPanelTop, kPanelBottom);
  // A soft pedestal behind the member's figure at (10, 40).
  FillEllipse(img, 26, 84, 15, 5, Mix(kPanelBottom, kEdgeLight, 0.18));
  FillEllipse(img, 26, 84, 11, 3, Mix(kPanelBottom, kEdgeLight, 0.28));
  // The level box: ones digit at (140, 11), tens at (130, 11).
  DigitBox(img, 128, 9, 22, 17);
  // A faint divider under the name row.
  FillRect(img, 6, 28, 148, 1, Mix(kPanelTop, kEdgeLight, 0.35));
  return img;
}

// Three 20 px rows, one per label. Each has a 42 px box from x = 18 to 59 for the numbers.
Image GaugeLeft(const Font& font) {
  Image img(60, 60, kPanelBottom);
  const char* labels[] = {"HP", "MP", "CG"};
  const Color colors[] = {Color{255, 150, 140}, Color{140, 190, 255}, Color{150, 240, 150}};
  for (int row = 0; row < 3; row++) {
    const int y = row * 20;
    // Redraws each row's own gradient, so all three rows look alike.
    VerticalGradient(img, 0, y, 60, 20, Mix(kPanelTop, kPanelBottom, 0.3), kPanelBottom);
    DigitBox(img, 18, y + 1, 42, 15);
    const Color shade = kShadow;
    DrawText(img, font, labels[row], 1, y + 5, colors[row], 1, 1, &shade);
  }
  return img;
}

Image GaugeRight(const Font& font) {
  // Three rows matching GaugeLeft, each with a slash and a 38 px number box starting at x = 8.
  Image img(50, 60, kPanelBottom);
  for (int row = 0; row < 3; row++) {
    const int y = row * 20;
    VerticalGradient(img, 0, y, 50, 20, Mix(kPanelTop, kPanelBottom, 0.3), kPanelBottom);
    DigitBox(img, 8, y + 1, 38, 15);
    const Color shade = kShadow;
    DrawText(img, font, "/", 1, y + 5, Color{200, 208, 236}, 1, 1, &shade);
  }
  // This picture covers the band's right edge: carry its border on.
  FillRect(img, 46, 0, 1, 60, kEdgeDark);
  FillRect(img, 47, 0, 1, 60, Scale(kEdgeLight, 0.55));
  FillRect(img, 48, 0, 1, 60, kEdgeLight);
  FillRect(img, 49, 0, 1, 60, kEdgeDark);
  return img;
}

Image PanelBottom() {
  Image img(160, 80);
  Window(img, 0, 0, 160, 80, kPanelBottom, Color{10, 12, 36});
  // Four helper slots at (10 + 35 j, 10).
  for (int j = 0; j < 4; j++) {
    // Slots start at x = 10, 45, 80 and 115. Each gets a dark 34 px square one pixel larger on
    // every side, a 32 px body, and dimmed light lines on its bottom row (41) and right column (x
    // + 31).
    const int x = 10 + 35 * j;
    FillRect(img, x - 1, 9, 34, 34, kEdgeDark);
    FillRect(img, x, 10, 32, 32, Color{26, 32, 70});
    FillRect(img, x, 41, 32, 1, Scale(kEdgeLight, 0.5));
    FillRect(img, x + 31, 10, 1, 32, Scale(kEdgeLight, 0.5));
  }
  // A coin beside the coin count, which is written at (25, 57).
  const Ramp gold = MakeRamp(Color{230, 186, 60});
  // A coin of radius 6 centred on (14, 65), with a slightly darkened 2 x 6 bar in its middle.
  ShadedEllipse(img, 14, 65, 6, 6, gold, 0.4);
  FillRect(img, 13, 62, 2, 6, Scale(gold[1], 0.9));
  return img;
}

Image MessageFrame() {
  Image img(460, 120);
  Window(img, 0, 0, 460, 120, Color{18, 26, 76}, Color{6, 10, 40});
  return img;
}

Image ChoiceFrame() {
  Image img(120, 60);
  Window(img, 0, 0, 120, 60, Color{12, 16, 54}, Color{6, 8, 34});
  return img;
}

// Each names line gives a member index 0..3 in word 0 and a name in word 1. Plate i fills rows 16i
// to 16i + 15 of a 124 x 64 picture. An index that is not listed leaves its band transparent, and
// a repeated index redraws the same band.
Image NamePlates(const Font& font, const SourceFile& names) {
  Image img(124, 64);
  for (const SourceLine& line : names.lines) {
    const int i = line.Int(0);
    if (i < 0 || i > 3) SourceError(names, line.number, "member number out of range");
    const int y = i * 16;
    VerticalGradient(img, 0, y, 124, 16, Color{60, 76, 150}, Color{26, 32, 84});
    FillRect(img, 0, y, 124, 1, Scale(kEdgeLight, 0.8));
    FillRect(img, 0, y + 15, 124, 1, kEdgeDark);
    FillRect(img, 0, y, 1, 16, Scale(kEdgeLight, 0.8));
    FillRect(img, 123, y, 1, 16, kEdgeDark);
    const Color shade = kShadow;
    DrawText(img, font, line.Word(1), 5, y + 3, Color{255, 255, 255}, 1, 2, &shade);
    DrawText(img, font, "Lv", 108, y + 5, Color{255, 220, 120}, 1, 1, &shade);
  }
  return img;
}

}  // namespace

// Loads the font and the names once and shares them among the builders that draw text. Each
// picture is built and written on its own.
void BuildInterface(const Paths& paths) {
  const Font font = LoadFont(paths.Source("art/font.txt"));
  const SourceFile names = ReadSource(paths.Source("art/names.txt"));
  WriteBmp(paths.Out("status1.bmp"), MemberBand(), false);
  WriteBmp(paths.Out("status2.bmp"), PanelBottom(), false);
  WriteBmp(paths.Out("status3.bmp"), MessageFrame(), false);
  WriteBmp(paths.Out("status4.bmp"), ChoiceFrame(), false);
  WriteBmp(paths.Out("status5.bmp"), NamePlates(font, names), false);
  WriteBmp(paths.Out("status6.bmp"), GaugeLeft(font), false);
  WriteBmp(paths.Out("status7.bmp"), GaugeRight(font), false);
  WriteBmp(paths.Out("status8.bmp"), Digits(font), false);
}
