// Painters for things standing on a floor or the ground: chests, stairs,
// signs, healing spots, warp circles, furniture, fences, bridges, and the
// odd props of caves, towns and towers.
#include <algorithm>
#include <cmath>
#include <string>

#include "draw.h"
#include "noise.h"
#include "tile_painters.h"

namespace {

// Dark ink colour used for the chest's keyhole.
constexpr Color kInk{40, 26, 30};

void Chest(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(170, 100, 44));
  const Color metal = Opt(o, "metal", Rgb(236, 200, 90));
  // The chest is drawn open whenever the "open" option is present, whatever its value.
  const bool open = o.Has("open");
  GroundShadow(t, 17, 27, 13, 3.5);
  Image c(kTile, kTile);
  // Body.
  FillRect(c, 5, 15, 22, 12, wood);
  FillRect(c, 5, 15, 22, 2, Scale(wood, 1.2));
  FillRect(c, 5, 25, 22, 2, Scale(wood, 0.65));
  FillRect(c, 9, 15, 2, 12, metal);
  FillRect(c, 21, 15, 2, 12, metal);
  if (!open) {
    // Rounded lid.
    for (int y = 7; y < 15; y++)
      for (int x = 5; x < 27; x++) {
        // f spans the lid from 0 to 0.875. Rows 7..9 come out bright, 10..12 middle, and 13..14
        // dark, which shades the lid as a curve.
        const double f = (y - 7) / 8.0;
        c.Set(x, y, f < 0.35 ? Scale(wood, 1.3) : (f < 0.75 ? Scale(wood, 1.05) : Scale(wood, 0.8)));
      }
    // The seam is drawn after the lid shading so it overwrites row 14.
    FillRect(c, 5, 14, 22, 1, Scale(wood, 0.5));
    FillRect(c, 9, 7, 2, 8, metal);
    FillRect(c, 21, 7, 2, 8, metal);
    // The lock plate spans rows 12..16, across the seam, with the two keyhole pixels at row 14.
    FillRect(c, 14, 12, 4, 5, metal);
    c.Set(15, 14, kInk);
    c.Set(16, 14, kInk);
  } else {
    // Lid thrown back, dark inside with a glint.
    FillRect(c, 5, 6, 22, 6, Scale(wood, 0.9));
    FillRect(c, 5, 6, 22, 1, Scale(wood, 1.2));
    FillRect(c, 9, 6, 2, 6, metal);
    FillRect(c, 21, 6, 2, 6, metal);
    FillRect(c, 6, 12, 20, 5, Rgb(50, 30, 30));
    FillRect(c, 6, 12, 20, 1, Rgb(80, 50, 40));
  }
  SoftOutline(c, 0.4);
  t.Blit(c, 0, 0);
}

void Stairs(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color stone = Opt(o, "stone", Rgb(170, 160, 150));
  // The "dir" option defaults to "down". Any value other than "down" draws stairs going up.
  const bool down = o.OptText("dir", "down") == "down";
  FillRect(t, 3, 2, 26, 28, Scale(stone, 0.5));
  for (int step = 0; step < 5; step++) {
    // Five steps, each five rows tall, start at rows 4, 9, 14, 19 and 24.
    const int y = 4 + step * 5;
    // Going down, brightness falls 1.0, 0.83, 0.66, 0.49, 0.32. Going up, it rises 0.5, 0.63,
    // 0.76, 0.89, 1.02.
    const double f = down ? 1.0 - step * 0.17 : 0.5 + step * 0.13;
    FillRect(t, 5, y, 22, 5, Scale(stone, f));
    FillRect(t, 5, y, 22, 1, Scale(stone, f * 1.25));
  }
  // Only downward stairs fade into darkness over the last step's rows 24..29.
  if (down) VerticalGradient(t, 5, 24, 22, 6, Scale(stone, 0.35), Rgb(24, 18, 28));
  // The side walls are drawn last so they cover the ends of every step, with the left wall lighter
  // than the right.
  FillRect(t, 3, 2, 2, 28, Scale(stone, 0.8));
  FillRect(t, 27, 2, 2, 28, Scale(stone, 0.6));
}

void Sign(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(176, 124, 70));
  GroundShadow(t, 17, 28, 8, 3);
  Image s(kTile, kTile);
  FillRect(s, 14, 14, 4, 15, Scale(wood, 0.75));
  FillRect(s, 14, 14, 1, 15, Scale(wood, 0.95));
  FillRect(s, 5, 5, 22, 12, wood);
  FillRect(s, 5, 5, 22, 2, Scale(wood, 1.25));
  FillRect(s, 5, 15, 22, 2, Scale(wood, 0.7));
  // Three carved lines on the board stand for text, and the middle one is 16 pixels long instead
  // of 12.
  for (int line = 0; line < 3; line++) FillRect(s, 8, 8 + line * 2, 12 + (line == 1 ? 4 : 0), 1, Scale(wood, 0.45));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

// A glowing circle on the floor: healing spots, warp pads, magic circles.
void Circle(Image& t, const SourceLine& o, uint32_t seed) {
  const Color glow = Opt(o, "glow", Rgb(120, 240, 170));
  // "r" is the ring radius, 12 by default.
  const double radius = o.Opt("r", 12);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      // d is the distance of the pixel centre from the tile centre (16, 16).
      const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      // The wash fades linearly from 0.25 at the centre to 0 at radius + 3, and only on solid
      // pixels, so it tints the floor underneath. With radius 12, a pixel at d 7.5 gets 0.125.
      if (d < radius + 3 && t.Solid(x, y)) t.Set(x, y, Mix(t.Get(x, y), glow, 0.25 * (1 - d / (radius + 3))));
      // The outer ring is about 1.8 pixels wide at the radius. The inner ring at radius - 3.5 is
      // thinner and darker.
      if (std::fabs(d - radius) < 0.9) t.Set(x, y, glow);
      if (std::fabs(d - radius + 3.5) < 0.6) t.Set(x, y, Scale(glow, 0.8));
    }
  if (o.Has("star"))
    for (int k = 0; k < 5; k++) {
      // Each line joins two points 4π/5 apart on the inner ring, starting at the top. Five such
      // lines make 720 degrees in all and close a pentagram.
      const double a0 = -M_PI / 2 + k * 4 * M_PI / 5, a1 = -M_PI / 2 + (k + 1) * 4 * M_PI / 5;
      const double rr = radius - 3.5;
      DrawLine(t, 16 + std::cos(a0) * rr, 16 + std::sin(a0) * rr, 16 + std::cos(a1) * rr, 16 + std::sin(a1) * rr, glow);
    }
  if (o.Has("cross")) {
    // The white cross is drawn first and a narrower glowing core on top of it.
    FillRect(t, 14, 9, 4, 14, Rgb(250, 255, 250));
    FillRect(t, 9, 14, 14, 4, Rgb(250, 255, 250));
    FillRect(t, 15, 10, 2, 12, glow);
    FillRect(t, 10, 15, 12, 2, glow);
  }
  Rng rng(seed);
  // "sparks" sets how many plus-shaped sparks are drawn, 4 by default. Keeping their centres in
  // 4..27 keeps the arms within 3..28.
  for (int i = 0; i < static_cast<int>(o.Opt("sparks", 4)); i++) {
    const int x = rng.Int(4, 27), y = rng.Int(4, 27);
    t.Set(x, y, Rgb(255, 255, 255));
    t.Set(x - 1, y, Scale(glow, 1.2));
    t.Set(x + 1, y, Scale(glow, 1.2));
    t.Set(x, y - 1, Scale(glow, 1.2));
    t.Set(x, y + 1, Scale(glow, 1.2));
  }
}

void Table(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(160, 104, 60));
  GroundShadow(t, 17, 26, 14, 4);
  Image s(kTile, kTile);
  // The legs are drawn before the top so the top covers their upper ends.
  FillRect(s, 6, 18, 3, 10, Scale(wood, 0.7));
  FillRect(s, 23, 18, 3, 10, Scale(wood, 0.7));
  FillRect(s, 3, 9, 26, 10, wood);
  FillRect(s, 3, 9, 26, 2, Scale(wood, 1.25));
  FillRect(s, 3, 17, 26, 2, Scale(wood, 0.65));
  if (o.Has("cloth")) {
    const Color cl = Opt(o, "cloth", Rgb(230, 230, 240));
    // The cloth is drawn over the table top and hangs one row below it, reaching row 19.
    FillRect(s, 8, 9, 16, 10, cl);
    FillRect(s, 8, 17, 16, 3, Scale(cl, 0.85));
  }
  if (o.Has("items")) {
    // With "items", a white plate and a red cup with a lighter rim pixel are added on the top.
    FillEllipse(s, 12, 12, 3, 2, Rgb(240, 240, 240));
    FillRect(s, 19, 9, 3, 5, Rgb(180, 70, 60));
    s.Set(19, 9, Rgb(230, 120, 100));
  }
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Chair(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(150, 96, 56));
  GroundShadow(t, 17, 27, 8, 3);
  Image s(kTile, kTile);
  // The back comes first, then the seat over its lower end, then the legs.
  FillRect(s, 10, 4, 12, 13, Scale(wood, 0.85));
  FillRect(s, 12, 6, 8, 9, Scale(wood, 1.1));
  FillRect(s, 9, 16, 14, 5, wood);
  FillRect(s, 9, 16, 14, 1, Scale(wood, 1.3));
  FillRect(s, 10, 21, 2, 7, Scale(wood, 0.6));
  FillRect(s, 20, 21, 2, 7, Scale(wood, 0.6));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Bed(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color blanket = Opt(o, "blanket", Rgb(70, 110, 190));
  const Color wood = Opt(o, "wood", Rgb(140, 90, 54));
  Image s(kTile, kTile);
  // The bed has no ground shadow. The frame fills almost the whole tile, and the pillow and
  // blanket are drawn over it.
  FillRect(s, 4, 1, 24, 31, wood);
  FillRect(s, 4, 1, 24, 3, Scale(wood, 1.25));
  FillRect(s, 6, 4, 20, 7, Rgb(240, 240, 236));
  FillRect(s, 8, 5, 16, 4, Rgb(252, 252, 250));
  FillRect(s, 6, 11, 20, 19, blanket);
  FillRect(s, 6, 11, 20, 2, Scale(blanket, 1.3));
  // Dark creases run across the blanket every four rows, from 15 to 27.
  for (int y = 15; y < 30; y += 4) FillRect(s, 6, y, 20, 1, Scale(blanket, 0.85));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Shelf(Image& t, const SourceLine& o, uint32_t seed) {
  const Color wood = Opt(o, "wood", Rgb(124, 80, 48));
  FillRect(t, 1, 0, 30, 30, wood);
  FillRect(t, 1, 0, 30, 2, Scale(wood, 1.3));
  FillRect(t, 1, 28, 30, 4, Scale(wood, 0.5));
  // The "fill" option defaults to "books". Any other value fills the shelves with round jars.
  const bool books = o.OptText("fill", "books") == "books";
  Rng rng(seed);
  const Color colors[] = {Rgb(180, 50, 50), Rgb(60, 90, 170), Rgb(60, 140, 80), Rgb(200, 170, 70), Rgb(130, 70, 140)};
  for (int shelf = 0; shelf < 3; shelf++) {
    // The three shelves sit at rows 3, 12 and 21. Each is an 8-row dark recess with a lit lip on
    // its ninth row.
    const int y = 3 + shelf * 9;
    FillRect(t, 3, y, 26, 8, Scale(wood, 0.45));
    FillRect(t, 3, y + 8, 26, 1, Scale(wood, 1.2));
    int x = 4;
    // Items are laid left to right until x reaches 27. A book is 2 or 3 wide, so the last one ends
    // by column 28, still inside the recess.
    while (x < 27) {
      if (books) {
        const int w = rng.Int(2, 3), h = rng.Int(5, 7);
        const Color c = colors[rng.Int(0, 4)];
        // Books of 5..7 rows stand on the recess floor at y + 8, with a lighter left spine. One
        // time in five a one-pixel gap follows.
        FillRect(t, x, y + 8 - h, w, h, c);
        FillRect(t, x, y + 8 - h, 1, h, Scale(c, 1.25));
        x += w + (rng.Uniform() < 0.2 ? 1 : 0);
      } else {
        // Jars step six columns at a time, starting at x 4, 10, 16 and 22. That gives four per
        // shelf, each with a white highlight.
        FillEllipse(t, x + 2.5, y + 5, 2.5, 3, colors[rng.Int(0, 4)]);
        t.Set(x + 1, y + 3, Rgb(255, 255, 255));
        x += 6;
      }
    }
  }
}

void Barrel(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "wood", Rgb(150, 98, 54)));
  GroundShadow(t, 18, 27, 10, 3.5);
  Image s(kTile, kTile);
  ShadedEllipse(s, 16, 17, 10, 12, r, 0.3);
  for (int y = 5; y < 30; y++)
    for (int x = 0; x < 32; x++)
      if (s.Solid(x, y) && (y == 9 || y == 10 || y == 24 || y == 25)) s.Set(x, y, Rgb(110, 108, 112));
  // The top of the barrel is a flattened ellipse in a darkened middle shade.
  FillEllipse(s, 16, 7, 7, 2.5, Scale(r[2], 0.75));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Pot(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "clay", Rgb(190, 110, 70)));
  GroundShadow(t, 17, 27, 9, 3);
  Image s(kTile, kTile);
  ShadedEllipse(s, 16, 19, 9, 9, r, 0.3);
  // The neck, the wider rim and the dark mouth sit above the round body.
  FillRect(s, 12, 8, 8, 4, r[2]);
  FillRect(s, 11, 7, 10, 2, r[3]);
  FillRect(s, 13, 8, 6, 1, Rgb(50, 30, 30));
  // With "plant", three leaf blobs cover the pot's mouth.
  if (o.Has("plant")) {
    const Ramp l = MakeRamp(Rgb(70, 150, 70));
    ShadedEllipse(s, 16, 5, 8, 5, l, 0.35);
    ShadedEllipse(s, 11, 8, 4, 3, l, 0.35);
    ShadedEllipse(s, 21, 8, 4, 3, l, 0.35);
  }
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Crate(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(190, 146, 90));
  GroundShadow(t, 18, 27, 13, 3.5);
  Image s(kTile, kTile);
  FillRect(s, 5, 7, 22, 21, wood);
  // Two nested frames give the crate its rim, and a two-pixel-wide diagonal brace crosses it from
  // top-left to bottom-right.
  FrameRect(s, 5, 7, 22, 21, Scale(wood, 0.6));
  FrameRect(s, 6, 8, 20, 19, Scale(wood, 0.8));
  DrawLine(s, 7, 9, 24, 25, Scale(wood, 0.7), 2);
  FillRect(s, 5, 7, 22, 1, Scale(wood, 1.3));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Counter(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(150, 96, 56));
  // The "dir" option is "h" by default. Only "v" draws the vertical counter.
  const bool vertical = o.OptText("dir", "h") == "v";
  if (!vertical) {
    FillRect(t, 0, 8, 32, 20, Scale(wood, 0.8));
    FillRect(t, 0, 8, 32, 6, Scale(wood, 1.15));
    FillRect(t, 0, 8, 32, 1, Scale(wood, 1.4));
    FillRect(t, 0, 14, 32, 1, Scale(wood, 0.5));
    // Front panels start at columns 3, 11, 19 and 27. The last one ends exactly at column 31.
    for (int x = 3; x < 32; x += 8) FillRect(t, x, 17, 5, 8, Scale(wood, 0.7));
    // The dark strip on rows 28..29 is the shadow at the counter's foot.
    FillRect(t, 0, 28, 32, 2, Rgb(60, 44, 44));
  } else {
    FillRect(t, 8, 0, 16, 32, Scale(wood, 1.1));
    FillRect(t, 8, 0, 2, 32, Scale(wood, 1.35));
    FillRect(t, 22, 0, 2, 32, Scale(wood, 0.6));
    // The vertical counter is a 16-column top with a dark shadow strip to its right.
    FillRect(t, 24, 0, 2, 32, Rgb(60, 44, 44));
  }
}

void Fireplace(Image& t, const SourceLine& o, uint32_t seed) {
  const Color stone = Opt(o, "stone", Rgb(150, 130, 120));
  FillRect(t, 1, 2, 30, 30, stone);
  for (int y = 2; y < 32; y += 5)
    for (int x = (y / 5 % 2) * 4; x < 32; x += 8) FillRect(t, x, y, 1, 5, Scale(stone, 0.7));
  for (int y = 2; y < 32; y += 5) FillRect(t, 1, y, 30, 1, Scale(stone, 0.7));
  FillRect(t, 0, 2, 32, 3, Scale(stone, 1.2));
  // The dark firebox covers columns 7..24 from row 12 down to the bottom.
  FillRect(t, 7, 12, 18, 20, Rgb(40, 26, 28));
  for (int y = 12; y < 16; y++)
    for (int x = 7 + (16 - y); x < 25 - (16 - y); x++) t.Set(x, y, Rgb(40, 26, 28));
  Rng rng(seed);
  for (int i = 0; i < 30; i++) {
    const int x = rng.Int(10, 21), y = rng.Int(20, 29);
    // f is 0 on row 29 and 1 on row 20, so rows 26..29 are yellow, 23..25 orange and 20..22 red.
    const double f = (29 - y) / 9.0;
    t.Set(x, y, f < 0.4 ? Rgb(255, 220, 80) : (f < 0.75 ? Rgb(250, 140, 40) : Rgb(200, 60, 30)));
  }
  // The log is drawn last, over any flame pixels on rows 29 and 30.
  FillRect(t, 9, 29, 14, 2, Rgb(90, 60, 40));
}

void Throne(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color gold = Opt(o, "gold", Rgb(226, 184, 70));
  const Color cushion = Opt(o, "cushion", Rgb(170, 40, 60));
  GroundShadow(t, 17, 29, 13, 3);
  Image s(kTile, kTile);
  // The back rises from row 1 and is topped by a gold crest carrying a single blue gem pixel.
  FillRect(s, 7, 1, 18, 18, gold);
  FillRect(s, 9, 3, 14, 14, cushion);
  FillRect(s, 9, 3, 14, 2, Scale(cushion, 1.3));
  FillEllipse(s, 16, 2, 4, 2.5, gold);
  s.Set(16, 1, Rgb(120, 220, 250));
  FillRect(s, 4, 15, 24, 8, gold);
  FillRect(s, 7, 16, 18, 5, cushion);
  // The arms are drawn over the seat edges, with the right arm darker than the left.
  FillRect(s, 4, 15, 3, 14, Scale(gold, 0.8));
  FillRect(s, 25, 15, 3, 14, Scale(gold, 0.7));
  FillRect(s, 7, 22, 18, 4, Scale(gold, 0.65));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Statue(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "stone", Rgb(176, 176, 184)));
  GroundShadow(t, 18, 29, 11, 3);
  Image s(kTile, kTile);
  FillRect(s, 6, 23, 20, 7, r[2]);
  FillRect(s, 6, 23, 20, 1, r[4]);
  FillRect(s, 6, 28, 20, 2, r[1]);
  // The pedestal, the body, then the head are drawn in order. A raised arm and a line held above
  // it complete the figure.
  ShadedLimb(s, 16, 21, 16, 12, 5, 4, r);
  ShadedEllipse(s, 16, 8, 4, 4.5, r, 0.3);
  ShadedLimb(s, 12, 13, 9, 5, 1.5, 1.2, r);
  DrawLine(s, 9, 6, 9, 1, r[3], 1.5);
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Torch(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  // The torch paints straight onto the tile, with no ground shadow and no outline.
  FillRect(t, 14, 12, 4, 10, Rgb(110, 80, 50));
  FillRect(t, 12, 11, 8, 2, Rgb(150, 140, 130));
  FillEllipse(t, 16, 7, 3.5, 5, Rgb(250, 140, 40));
  FillEllipse(t, 16, 8, 2, 3, Rgb(255, 220, 90));
  t.Set(16, 9, Rgb(255, 255, 220));
  for (int y = 0; y < 20; y++)
    for (int x = 6; x < 26; x++) {
      // The warm halo is a ring between 5 and 10 pixels from the flame at (16, 8). It tints only
      // pixels that are already solid.
      const double d = std::hypot(x - 16, y - 8);
      if (d < 10 && d > 5 && t.Solid(x, y)) t.Set(x, y, Mix(t.Get(x, y), Rgb(255, 200, 120), 0.15));
    }
}

void Banner(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color cloth = Opt(o, "cloth", Rgb(60, 70, 170));
  const Color emblem = Opt(o, "emblem", Rgb(230, 190, 70));
  FillRect(t, 8, 2, 16, 2, Rgb(120, 90, 60));
  FillRect(t, 10, 4, 12, 20, cloth);
  FillRect(t, 10, 4, 2, 20, Scale(cloth, 1.25));
  for (int x = 10; x < 22; x++) {
    // Each column's tail length comes from its distance to the middle, 15.5. Column 15 gets 3 rows
    // and column 12 gets 1, which points the banner's bottom.
    const int tip = 24 + static_cast<int>(4 - std::fabs(x - 15.5) * 0.8);
    FillRect(t, x, 24, 1, tip - 24, cloth);
  }
  // A cloth-coloured dot inside the gold ellipse turns the emblem into a ring.
  FillEllipse(t, 16, 13, 3.5, 4, emblem);
  FillEllipse(t, 16, 13, 1.5, 2, cloth);
}

void Desk(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color top = Opt(o, "wood", Rgb(200, 160, 110));
  GroundShadow(t, 17, 27, 12, 3);
  Image s(kTile, kTile);
  // The metal legs are drawn before the top. The white sheet and the dark pen lie on the top.
  FillRect(s, 6, 18, 2, 11, Rgb(120, 124, 136));
  FillRect(s, 24, 18, 2, 11, Rgb(120, 124, 136));
  FillRect(s, 5, 10, 22, 9, top);
  FillRect(s, 5, 10, 22, 2, Scale(top, 1.2));
  FillRect(s, 5, 18, 22, 2, Scale(top, 0.7));
  FillRect(s, 9, 12, 8, 5, Rgb(240, 240, 232));
  FillRect(s, 20, 12, 1, 5, Rgb(60, 60, 90));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Blackboard(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  // The wooden frame is drawn first, then the green board inside it. The chalk lines, ledge and
  // chalk stick go on top.
  FillRect(t, 0, 4, 32, 22, Rgb(140, 100, 60));
  FillRect(t, 0, 6, 32, 18, Rgb(40, 84, 64));
  DrawLine(t, 4, 10, 16, 10, Rgb(230, 240, 230));
  DrawLine(t, 4, 14, 24, 14, Rgb(200, 220, 210));
  DrawLine(t, 6, 18, 14, 18, Rgb(230, 240, 230));
  FillRect(t, 0, 24, 32, 2, Rgb(170, 130, 80));
  FillRect(t, 20, 23, 4, 1, Rgb(250, 250, 250));
}

void Fence(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(176, 130, 80));
  const std::string dir = o.OptText("dir", "h");
  Image s(kTile, kTile);
  // Only "h" (the default) draws a horizontal fence. Any other value draws the vertical one.
  if (dir == "h") {
    // Posts stand at columns 3 and 19, with a lit left edge and a shaded right edge, and two rails
    // cross them.
    for (int x : {3, 19}) {
      FillRect(s, x, 8, 4, 18, wood);
      FillRect(s, x, 8, 1, 18, Scale(wood, 1.25));
      FillRect(s, x + 3, 8, 1, 18, Scale(wood, 0.7));
    }
    FillRect(s, 0, 11, 32, 3, Scale(wood, 1.05));
    FillRect(s, 0, 19, 32, 3, Scale(wood, 0.95));
    FillRect(s, 0, 11, 32, 1, Scale(wood, 1.3));
  } else {
    // The vertical fence has two short posts at rows 2 and 18, joined by a two-column rail running
    // the full height.
    for (int y : {2, 18}) {
      FillRect(s, 14, y, 4, 12, wood);
      FillRect(s, 14, y, 4, 2, Scale(wood, 1.3));
    }
    FillRect(s, 15, 0, 2, 32, Scale(wood, 0.9));
    FillRect(s, 15, 0, 1, 32, Scale(wood, 1.2));
  }
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Bridge(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(170, 120, 70));
  const bool vertical = o.OptText("dir", "h") == "v";
  // i runs along the span and j across it, columns or rows 4..27. The vertical bridge swaps the
  // two, so one loop draws both.
  for (int i = 0; i < 32; i++)
    for (int j = 4; j < 28; j++) {
      // Planks are four pixels long and alternate +5% and -7% brightness. Every fourth pixel is a
      // dark gap between planks.
      Color c = Scale(wood, 1.0 + ((i / 4) % 2 ? -0.07 : 0.05));
      if (i % 4 == 3) c = Scale(wood, 0.55);
      if (vertical) t.Set(j, i, c); else t.Set(i, j, c);
    }
  for (int i = 0; i < 32; i++) {
    const Color rail = Scale(wood, 0.75);
    if (vertical) {
      // Each side gets a darker outer rail line and a lighter or darker inner line.
      t.Set(3, i, rail), t.Set(4, i, Scale(wood, 1.2)), t.Set(27, i, rail), t.Set(28, i, Scale(wood, 0.5));
    } else {
      t.Set(i, 3, rail), t.Set(i, 4, Scale(wood, 1.2)), t.Set(i, 27, rail), t.Set(i, 28, Scale(wood, 0.5));
    }
  }
}

void CaveMouth(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "rock", Rgb(130, 114, 100)));
  Image s(kTile, kTile);
  ShadedEllipse(s, 16, 18, 16, 15, r, 0.3);
  // The lower half of the rock dome is filled with a flat dark shade to form the cliff face around
  // the opening.
  FillRect(s, 0, 18, 32, 14, r[1]);
  for (int y = 10; y < 32; y++)
    for (int x = 7; x < 25; x++) {
      const double dx = (x + 0.5 - 16) / 9.0, dy = (y + 0.5 - 20) / 11.0;
      // The opening is an ellipse centred at (16, 20). Below row 20 its full width continues
      // straight down, and it darkens less with depth as (y - 10) / 40 rises to 0.525 at the
      // bottom.
      if (dx * dx + dy * dy < 1 || (y > 20 && std::fabs(dx) < 1)) s.Set(x, y, Mix(Rgb(20, 14, 24), Rgb(60, 44, 48), (y - 10) / 40.0));
    }
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Well(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  GroundShadow(t, 17, 27, 13, 4);
  Image s(kTile, kTile);
  const Ramp r = MakeRamp(Rgb(160, 156, 150));
  ShadedEllipse(s, 16, 20, 12, 9, r, 0.3);
  // The dark ellipse is the shaft, and the smaller blue one inside it the water.
  FillEllipse(s, 16, 17, 9, 5, Rgb(40, 56, 90));
  FillEllipse(s, 16, 18, 6, 3, Rgb(60, 100, 160));
  FillRect(s, 4, 3, 2, 16, Rgb(130, 90, 56));
  FillRect(s, 26, 3, 2, 16, Rgb(130, 90, 56));
  FillRect(s, 2, 1, 28, 4, Rgb(170, 70, 50));
  FillRect(s, 2, 1, 28, 1, Rgb(210, 110, 80));
  // The rope hangs from the roof down into the shaft.
  DrawLine(s, 16, 5, 16, 13, Rgb(200, 180, 140));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

// Quarter of a round fountain: "part" 0..3 is top-left, top-right,
// bottom-left, bottom-right of a 2 x 2 fountain.
void Fountain(Image& t, const SourceLine& o, uint32_t seed) {
  // "part" picks the quarter, 0 by default.
  const int part = static_cast<int>(o.Opt("part", 0));
  // The fountain's centre is the tile corner shared by all four quarters. Part 0 centres on (32,
  // 32), part 1 on (0, 32), part 2 on (32, 0), and part 3 on (0, 0).
  const double cx = (part % 2) ? 0 : 32, cy = (part / 2) ? 0 : 32;
  const Ramp r = MakeRamp(Rgb(190, 186, 180));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // The stone rim lies between radius 23 and 28 and is lit more toward the top. Beyond 26 it
      // is darker by 0.2 and inside it lighter by 0.2, which gives the rim a lip.
      if (d < 28 && d >= 23) t.Set(x, y, RampAt(r, 0.5 + (cy - (y + 0.5)) / 60.0 + (d > 26 ? -0.2 : 0.2)));
      else if (d < 23) {
        const double w = ValueNoise(x / 4.0, y / 4.0, seed, 8);
        // Noise above 0.62 draws light ripples on the blue water. Pixels beyond radius 28 are left
        // as they were.
        t.Set(x, y, w > 0.62 ? Rgb(180, 220, 250) : Rgb(70, 130, 210));
      }
      // The central pillar (radius under 7) and the spout (under 3.5) only reach the corner of
      // each quarter that holds the centre.
      if (d < 7) t.Set(x, y, RampAt(r, 0.7 - d / 14));
      if (d < 3.5) t.Set(x, y, Rgb(210, 236, 255));
    }
}

void LampPost(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  GroundShadow(t, 18, 29, 6, 2.5);
  Image s(kTile, kTile);
  FillRect(s, 15, 8, 3, 21, Rgb(60, 62, 78));
  FillRect(s, 15, 8, 1, 21, Rgb(100, 104, 124));
  FillRect(s, 12, 27, 9, 3, Rgb(60, 62, 78));
  // The lantern housing sits at the top of the pole, and its glass is a lit panel with one
  // brighter pixel.
  FillRect(s, 11, 0, 11, 9, Rgb(60, 62, 78));
  FillRect(s, 13, 2, 7, 5, Rgb(255, 230, 140));
  s.Set(14, 3, Rgb(255, 255, 230));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Bench(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(170, 116, 66));
  GroundShadow(t, 17, 25, 14, 3);
  Image s(kTile, kTile);
  // The backrest is drawn first, then the lower seat, then two metal legs.
  FillRect(s, 3, 10, 26, 4, wood);
  FillRect(s, 3, 10, 26, 1, Scale(wood, 1.3));
  FillRect(s, 3, 15, 26, 5, Scale(wood, 1.05));
  FillRect(s, 3, 15, 26, 1, Scale(wood, 1.3));
  FillRect(s, 5, 20, 2, 6, Rgb(70, 70, 80));
  FillRect(s, 25, 20, 2, 6, Rgb(70, 70, 80));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Stall(Image& t, const SourceLine& o, uint32_t seed) {
  const Color cloth = Opt(o, "cloth", Rgb(210, 70, 60));
  Image s(kTile, kTile);
  for (int x = 0; x < 32; x++) {
    // The awning alternates four-column stripes of cloth and cream.
    const Color c = ((x / 4) % 2) ? Rgb(244, 240, 230) : cloth;
    FillRect(s, x, 1, 1, 9, c);
    // The valance hangs 3 rows in the first two columns of every four and 2 rows in the other two,
    // giving a scalloped edge.
    FillRect(s, x, 10, 1, 2 + ((x % 4) < 2 ? 1 : 0), Scale(c, 0.8));
  }
  FillRect(s, 2, 12, 2, 10, Rgb(120, 80, 50));
  FillRect(s, 28, 12, 2, 10, Rgb(120, 80, 50));
  FillRect(s, 0, 20, 32, 10, Rgb(160, 110, 66));
  FillRect(s, 0, 20, 32, 2, Rgb(200, 150, 96));
  Rng rng(seed);
  const Color goods[] = {Rgb(230, 60, 50), Rgb(250, 200, 60), Rgb(120, 200, 80), Rgb(240, 140, 40)};
  // Nine round goods sit on the counter line at x 4, 7, ..., 28, each jittered by up to one column
  // and coloured at random.
  for (int i = 0; i < 9; i++) FillEllipse(s, 4 + i * 3 + rng.Range(0, 1), 18.5, 1.8, 1.8, goods[rng.Int(0, 3)]);
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Tombstone(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "stone", Rgb(160, 160, 170)));
  GroundShadow(t, 18, 27, 10, 3);
  Image s(kTile, kTile);
  FillRect(s, 9, 11, 14, 16, r[2]);
  FillEllipse(s, 16, 11, 7, 6, r[2]);
  // A lit strip on the left and a shaded strip on the right give the slab depth. The two darkest
  // rectangles are a carved cross, and the brown strip at the foot is a dirt mound.
  FillRect(s, 9, 8, 2, 19, r[3]);
  FillRect(s, 21, 8, 2, 19, r[1]);
  FillRect(s, 15, 10, 2, 9, r[0]);
  FillRect(s, 12, 13, 8, 2, r[0]);
  FillRect(s, 7, 26, 18, 3, Rgb(120, 96, 70));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Crystal(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "color", Rgb(110, 190, 240)));
  GroundShadow(t, 17, 28, 10, 3);
  Image s(kTile, kTile);
  // Each shard is a five-point outline: a point at base - h, shoulders at 0.7 of h, and straight
  // sides down to base, with a light line along its centre.
  auto shard = [&](double cx, double base, double w, double h) {
    ShadedPolygon(s, {{cx, base - h}, {cx + w, base - h * 0.7}, {cx + w, base}, {cx - w, base}, {cx - w, base - h * 0.7}}, r);
    DrawLine(s, cx, base - h + 1, cx, base - 1, r[4]);
  };
  shard(11, 28, 3.5, 14);
  shard(22, 28, 3.5, 12);
  // The tallest shard is drawn last so it stands in front of the two shorter ones.
  shard(16, 29, 5, 24);
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Stalagmite(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "rock", Rgb(140, 124, 110)));
  GroundShadow(t, 17, 28, 10, 3);
  Image s(kTile, kTile);
  // The centre spike is drawn first, so the two smaller ones drawn after it overlap its base.
  ShadedPolygon(s, {{16, 3}, {22, 28}, {10, 28}}, r);
  ShadedPolygon(s, {{8, 14}, {12, 29}, {4, 29}}, r);
  ShadedPolygon(s, {{25, 16}, {29, 29}, {21, 29}}, r);
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Web(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  const Color silk = Rgb(220, 220, 230);
  for (int k = 0; k < 6; k++) {
    // Six spokes fan out from the corner (2, 2) at angles from -0.2 to π - 0.2 in steps of π/5,
    // each 34 pixels long.
    const double a = k * M_PI / 5 - 0.2;
    DrawLine(t, 2, 2, 2 + std::cos(a) * 34, 2 + std::sin(a) * 34, silk);
  }
  // The cross threads are arcs at radii 8, 15, 22 and 29, plotted every 0.02 rad from -0.2 to π/2
  // + 0.2.
  for (int rr = 8; rr < 32; rr += 7)
    for (double a = -0.2; a < M_PI / 2 + 0.2; a += 0.02) t.Set(static_cast<int>(2 + std::cos(a) * rr), static_cast<int>(2 + std::sin(a) * rr), Scale(silk, 0.85));
}

void Bones(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  Image s(kTile, kTile);
  const Ramp r = MakeRamp(Rgb(230, 222, 200));
  ShadedEllipse(s, 12, 14, 5, 4.5, r, 0.35);
  // Two dark squares in the skull are its eye sockets. Each bone below gets a round knob at its
  // upper end.
  FillRect(s, 10, 14, 2, 2, Rgb(50, 40, 40));
  FillRect(s, 13, 14, 2, 2, Rgb(50, 40, 40));
  ShadedLimb(s, 17, 22, 27, 18, 1.2, 1.2, r);
  ShadedLimb(s, 6, 25, 15, 27, 1.2, 1.2, r);
  ShadedEllipse(s, 27, 18, 1.8, 1.8, r);
  ShadedEllipse(s, 17, 22, 1.8, 1.8, r);
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Campfire(Image& t, const SourceLine& o, uint32_t seed) {
  (void)o;
  GroundShadow(t, 16, 24, 11, 4);
  Image s(kTile, kTile);
  // The two logs cross in an X beneath the flames.
  DrawLine(s, 7, 26, 25, 21, Rgb(120, 80, 50), 3);
  DrawLine(s, 7, 21, 25, 26, Rgb(100, 66, 40), 3);
  Rng rng(seed);
  for (int i = 0; i < 60; i++) {
    const double a = rng.Range(-1, 1), h = rng.Range(0, 1);
    // Each flame pixel's height h lifts it up to 16 rows above row 22. Its spread narrows from ±6
    // columns at the base to ±1.2 at the top, so h 0.5 gives ±3.6 columns on row 14.
    const int x = static_cast<int>(16 + a * 6 * (1 - h * 0.8)), y = static_cast<int>(22 - h * 16);
    // Low flames are yellow, middle ones orange and the top ones red.
    s.Set(x, y, h < 0.35 ? Rgb(255, 230, 110) : (h < 0.7 ? Rgb(250, 150, 50) : Rgb(220, 70, 40)));
  }
  t.Blit(s, 0, 0);
}

void Tent(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "cloth", Rgb(200, 180, 130)));
  GroundShadow(t, 18, 28, 15, 3);
  Image s(kTile, kTile);
  ShadedPolygon(s, {{16, 3}, {30, 29}, {2, 29}}, r);
  // The dark door is a narrower triangle from mid-height to the ground, with a light seam running
  // from the apex down to it.
  FillPolygon(s, {{16, 12}, {21, 29}, {11, 29}}, Rgb(60, 44, 40));
  DrawLine(s, 16, 3, 16, 12, r[4]);
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

// A tall standing stone with a glowing rune: the memory stone.
void RuneStone(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "stone", Rgb(120, 130, 160)));
  const Color glow = Opt(o, "glow", Rgb(140, 230, 255));
  GroundShadow(t, 18, 29, 10, 3);
  Image s(kTile, kTile);
  // The slab is a four-point shape, slightly tilted, that is wider at the foot than at the top.
  ShadedPolygon(s, {{12, 2}, {21, 1}, {24, 29}, {8, 29}}, r);
  DrawLine(s, 16, 7, 16, 21, glow, 1.5);
  DrawLine(s, 12, 11, 20, 11, glow);
  DrawLine(s, 13, 17, 19, 15, glow);
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Stars(Image& t, const SourceLine& o, uint32_t seed) {
  const Color sky = Opt(o, "base", Rgb(22, 20, 56));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) t.Set(x, y, Mix(sky, Rgb(50, 30, 90), ValueNoise(x / 8.0, y / 8.0, seed, 4) * 0.6));
  Rng rng(seed);
  for (int i = 0; i < 7; i++) {
    const int x = rng.Int(0, 31), y = rng.Int(0, 31);
    t.Set(x, y, Rgb(255, 255, 230));
    // Every third star, at i 0, 3 and 6, gets four dim arms.
    if (i % 3 == 0) {
      t.Set(x + 1, y, Rgb(160, 160, 220));
      t.Set(x - 1, y, Rgb(160, 160, 220));
      t.Set(x, y + 1, Rgb(160, 160, 220));
      t.Set(x, y - 1, Rgb(160, 160, 220));
    }
  }
}

void Altar(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "stone", Rgb(200, 196, 210)));
  GroundShadow(t, 17, 28, 14, 3);
  Image s(kTile, kTile);
  FillRect(s, 3, 12, 26, 16, r[2]);
  FillRect(s, 2, 10, 28, 4, r[3]);
  FillRect(s, 2, 10, 28, 1, r[4]);
  FillRect(s, 3, 26, 26, 2, r[1]);
  FillRect(s, 6, 15, 4, 10, r[1]);
  FillRect(s, 22, 15, 4, 10, r[1]);
  // The flame's colour comes from the "glow" option, warm yellow by default.
  FillEllipse(s, 16, 7, 3, 4, Opt(o, "glow", Rgb(250, 220, 120)));
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Hole(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      const double dx = (x + 0.5 - 16) / 13, dy = (y + 0.5 - 17) / 11;
      const double d = dx * dx + dy * dy;
      // The hole is an ellipse centred at (16, 17) with radii 13 and 11. The inner part, where the
      // squared distance is below 0.7, is near black, and the rest forms a brown rim.
      if (d < 1) t.Set(x, y, d < 0.7 ? Rgb(20, 14, 24) : Rgb(60, 44, 40));
    }
}

void Mushrooms(Image& t, const SourceLine& o, uint32_t seed) {
  const Ramp cap = MakeRamp(Opt(o, "cap", Rgb(200, 60, 60)));
  Rng rng(seed);
  Image s(kTile, kTile);
  for (int i = 0; i < 3; i++) {
    // Three mushrooms sit near columns 8, 16 and 24, with rows 16..26 and a scale k of 0.8..1.3.
    const double x = 8 + i * 8 + rng.Range(-1, 1), y = 20 + rng.Range(-4, 6), k = rng.Range(0.8, 1.3);
    // The stem is drawn before the cap so the cap covers its top.
    FillRect(s, static_cast<int>(x) - 1, static_cast<int>(y), 3, static_cast<int>(5 * k), Rgb(236, 226, 200));
    ShadedEllipse(s, x, y, 5 * k, 3.5 * k, cap, 0.4);
    s.Set(static_cast<int>(x - 2), static_cast<int>(y - 1), Rgb(250, 250, 250));
  }
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

// A shop sign hanging from a bracket, with a picture: "bed" for the inn,
// "flask" for the helper shop.
void HangSign(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  // The "icon" option defaults to "bed". Any other value draws the flask picture.
  const std::string icon = o.OptText("icon", "bed");
  Image s(kTile, kTile);
  FillRect(s, 4, 6, 24, 2, Rgb(70, 62, 70));
  FillRect(s, 8, 8, 1, 3, Rgb(70, 62, 70));
  FillRect(s, 23, 8, 1, 3, Rgb(70, 62, 70));
  FillRect(s, 5, 11, 22, 16, Rgb(120, 78, 44));
  FillRect(s, 6, 12, 20, 14, Rgb(238, 222, 180));
  if (icon == "bed") {
    FillRect(s, 8, 18, 16, 4, Rgb(70, 110, 190));
    FillRect(s, 8, 16, 5, 3, Rgb(250, 250, 250));
    FillRect(s, 7, 15, 2, 9, Rgb(120, 78, 44));
    FillRect(s, 23, 19, 2, 5, Rgb(120, 78, 44));
  } else {
    FillRect(s, 14, 13, 4, 3, Rgb(170, 200, 220));
    FillEllipse(s, 16, 20, 5, 4.5, Rgb(90, 200, 120));
    FillEllipse(s, 15, 19, 1.5, 1.5, Rgb(220, 255, 230));
  }
  SoftOutline(s, 0.5);
  t.Blit(s, 0, 0);
}

}  // namespace

// Registers each object painter under its key. Assigning a key already in the map replaces its
// painter.
void AddObjectPainters(std::map<std::string, TilePainter>& p) {
  p["chest"] = Chest;
  p["stairs"] = Stairs;
  p["sign"] = Sign;
  p["circle"] = Circle;
  p["table"] = Table;
  p["chair"] = Chair;
  p["bed"] = Bed;
  p["shelf"] = Shelf;
  p["barrel"] = Barrel;
  p["pot"] = Pot;
  p["crate"] = Crate;
  p["counter"] = Counter;
  p["fireplace"] = Fireplace;
  p["throne"] = Throne;
  p["statue"] = Statue;
  p["torch"] = Torch;
  p["banner"] = Banner;
  p["desk"] = Desk;
  p["blackboard"] = Blackboard;
  p["fence"] = Fence;
  p["bridge"] = Bridge;
  p["cavemouth"] = CaveMouth;
  p["well"] = Well;
  p["fountain"] = Fountain;
  p["lamppost"] = LampPost;
  p["bench"] = Bench;
  p["stall"] = Stall;
  p["tombstone"] = Tombstone;
  p["crystal"] = Crystal;
  p["stalagmite"] = Stalagmite;
  p["web"] = Web;
  p["bones"] = Bones;
  p["campfire"] = Campfire;
  p["tent"] = Tent;
  p["runestone"] = RuneStone;
  p["stars"] = Stars;
  p["altar"] = Altar;
  p["hole"] = Hole;
  p["mushrooms"] = Mushrooms;
  p["hangsign"] = HangSign;
}
