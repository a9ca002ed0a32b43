// Builds helper.bmp: one 32 x 32 icon for each of the twelve helpers for
// hire, from art/helpers.txt (a tile colour and a symbol each).
#include <cmath>
#include <map>
#include <string>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "source_text.h"

namespace {

// Dark colour for the eye holes, pupils and brows of the mask, eyes and lute symbols.
constexpr Color kInk{30, 22, 40};
constexpr Color kWhite{250, 250, 246};

void Badge(Image& img, Color back) {
  const Ramp r = MakeRamp(back);
  FillRect(img, 0, 0, 32, 32, Color{14, 16, 40});
  for (int y = 1; y < 31; y++)
    for (int x = 1; x < 31; x++) {
      const bool corner = (x == 1 || x == 30) && (y == 1 || y == 30);
      if (!corner) img.Set(x, y, Mix(r[3], r[1], (x + y) / 60.0));
    }
  // These one-pixel lines are drawn after the body so they overwrite it: r[4] along the top and
  // left, r[0] along the bottom and right.
  FillRect(img, 2, 2, 28, 1, r[4]);
  FillRect(img, 2, 2, 1, 27, r[4]);
  FillRect(img, 3, 29, 27, 1, r[0]);
  FillRect(img, 29, 3, 1, 27, r[0]);
}

// Draws onto a transparent image. The shape is picked by exact string match, and a name that
// matches no branch draws nothing, so the icon is just its badge. Ramp a comes from the accent and
// shades the rounded shapes.
void Symbol(Image& s, const std::string& what, Color accent) {
  const Ramp a = MakeRamp(accent);
  // A 6 px white plus with a 4 px accent plus inset by one pixel, so a white rim stays around the
  // accent.
  if (what == "cross") {
    FillRect(s, 13, 6, 6, 20, kWhite);
    FillRect(s, 6, 13, 20, 6, kWhite);
    FillRect(s, 14, 7, 4, 18, accent);
    FillRect(s, 7, 14, 18, 4, accent);
  } else if (what == "flask") {
    FillRect(s, 13, 5, 6, 7, Color{200, 220, 236});
    FillRect(s, 12, 4, 8, 2, Color{150, 100, 60});
    ShadedEllipse(s, 16, 19, 9, 8, a, 0.4);
    FillEllipse(s, 13, 17, 2, 2, kWhite);
  } else if (what == "ankh") {
    FillEllipse(s, 16, 10, 5, 6, kWhite);
    // Fills the loop's inside with Color{} (black). The scan below then clears every solid pixel
    // that is exactly black, so the hole turns transparent and the badge shows through.
    FillEllipse(s, 16, 10, 2.5, 3.5, Color{});
    FillRect(s, 14, 15, 4, 13, kWhite);
    FillRect(s, 8, 16, 16, 4, kWhite);
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++)
        if (s.Solid(x, y) && s.Get(x, y) == Color{}) s.Clear(x, y);
  } else if (what == "seal") {
    FillEllipse(s, 16, 16, 11, 11, kWhite);
    FillEllipse(s, 16, 16, 8, 8, accent);
    DrawLine(s, 9, 9, 23, 23, kWhite, 3);
    FillEllipse(s, 16, 16, 4, 2.5, Color{220, 80, 100});
  } else if (what == "shovel") {
    FillEllipse(s, 16, 26, 12, 3.5, Color{40, 26, 20});
    DrawLine(s, 22, 4, 14, 18, Color{150, 100, 60}, 2.5);
    ShadedPolygon(s, {{10, 16}, {18, 20}, {14, 27}, {8, 24}}, MakeRamp(Color{190, 196, 210}));
  } else if (what == "mask") {
    ShadedEllipse(s, 16, 16, 12, 9, a, 0.4);
    FillEllipse(s, 11, 15, 3.5, 2.5, kInk);
    FillEllipse(s, 21, 15, 3.5, 2.5, kInk);
    DrawLine(s, 4, 12, 1, 9, accent, 2);
    DrawLine(s, 28, 12, 31, 9, accent, 2);
  } else if (what == "eyes") {
    for (int side = -1; side <= 1; side += 2) {
      FillPolygon(s, {{16.0 + side * 2, 13}, {16.0 + side * 13, 10}, {16.0 + side * 11, 19}, {16.0 + side * 3, 18}}, Color{255, 236, 120});
      FillEllipse(s, 16 + side * 8, 15, 1.6, 3, kInk);
    }
    DrawLine(s, 5, 7, 14, 11, kInk, 2);
    DrawLine(s, 27, 7, 18, 11, kInk, 2);
  } else if (what == "sack") {
    ShadedEllipse(s, 16, 20, 10, 9, a, 0.35);
    FillRect(s, 13, 8, 6, 5, a[2]);
    FillRect(s, 12, 11, 8, 2, Color{120, 80, 50});
    FillEllipse(s, 16, 7, 4, 2.5, a[3]);
  } else if (what == "orb") {
    FillRect(s, 9, 24, 14, 4, Color{150, 100, 60});
    ShadedEllipse(s, 16, 15, 10, 10, a, 0.5);
    FillEllipse(s, 12, 11, 2.5, 2.5, kWhite);
    FillEllipse(s, 19, 18, 1.2, 1.2, kWhite);
  } else if (what == "crow") {
    const Ramp b = MakeRamp(Color{50, 50, 66});
    ShadedPolygon(s, {{4, 10}, {14, 14}, {18, 12}, {28, 6}, {22, 16}, {20, 22}, {12, 22}, {10, 18}}, b);
    FillPolygon(s, {{20, 13}, {26, 12}, {21, 16}}, Color{230, 180, 60});
    s.Set(19, 13, Color{255, 80, 60});
  } else if (what == "juggle") {
    const Color balls[] = {Color{240, 80, 80}, Color{250, 210, 70}, Color{90, 170, 250}};
    // Three balls at x = 9, 16 and 23; the middle one sits at y = 7 and the other two at y = 13.
    for (int k = 0; k < 3; k++) ShadedEllipse(s, 9 + k * 7, 10 + (k == 1 ? -3 : 3), 4, 4, MakeRamp(balls[k]), 0.45);
    // Plots the upper half of an ellipse centred on (16, 22) with radii 10 and 6, one point at a
    // time. For example, t = pi/2 lands on (16, 16).
    for (double t = 0.2; t < 2.9; t += 0.05) s.Set(static_cast<int>(16 + std::cos(t) * 10), static_cast<int>(22 - std::sin(t) * 6), kWhite);
    FillRect(s, 10, 24, 12, 3, kWhite);
  } else if (what == "lute") {
    ShadedEllipse(s, 13, 20, 8, 8, MakeRamp(Color{200, 140, 70}), 0.4);
    FillEllipse(s, 13, 20, 2.5, 2.5, kInk);
    DrawLine(s, 17, 16, 27, 4, Color{120, 76, 40}, 3);
    DrawLine(s, 24, 3, 29, 6, Color{120, 76, 40}, 2);
  }
}

}  // namespace

// Each source line gives a helper number h in word 0, and its icon is placed at x = (h - 1) * 32
// in a 384 x 32 strip. For example, h = 3 lands at x = 64.
void BuildHelperIcons(const Paths& paths) {
  const SourceFile src = ReadSource(paths.Source("art/helpers.txt"));
  Image out(12 * 32, 32);
  int seen = 0;
  for (const SourceLine& line : src.lines) {
    const int h = line.Int(0);
    if (h < 1 || h > 12) SourceError(src, line.number, "helper number out of range");
    Image icon(32, 32);
    Badge(icon, line.OptColor("back", Color{80, 80, 120}));
    // The symbol gets its own transparent image so that SoftOutline outlines only the symbol and
    // not the badge under it.
    Image sym(32, 32);
    Symbol(sym, line.OptText("symbol", "cross"), line.OptColor("accent", Color{220, 60, 60}));
    SoftOutline(sym, 0.3);
    icon.Blit(sym, 0, 0);
    out.Blit(icon, (h - 1) * 32, 0);
    seen++;
  }
  // This counts lines, not distinct numbers. A repeated number blits over the icon already in that
  // slot.
  if (seen != 12) SourceError(src, 0, "twelve helpers expected");
  WriteBmp(paths.Out("helper.bmp"), out, false);
}
