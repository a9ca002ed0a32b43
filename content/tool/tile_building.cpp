// Painters for built things: brick and stone walls, paving, floors of
// wood, tile and carpet, roofs, plaster walls, doors, windows and pillars.
#include <algorithm>
#include <cmath>
#include <string>

#include "draw.h"
#include "noise.h"
#include "tile_painters.h"

namespace {

// Running-bond bricks; each brick lit on its top-left edges.
void Bricks(Image& t, const SourceLine& o, uint32_t seed) {
  // Mortar defaults to the base scaled by 0.55. bw and bh size each brick including its mortar
  // line, and only rows top to bottom are painted.
  const Color base = Opt(o, "base", Rgb(150, 140, 130));
  const Color mortar = Opt(o, "mortar", Scale(base, 0.55));
  const int bw = static_cast<int>(o.Opt("bw", 16)), bh = static_cast<int>(o.Opt("bh", 8));
  const int top = static_cast<int>(o.Opt("top", 0)), bottom = static_cast<int>(o.Opt("bottom", 32));
  for (int y = top; y < bottom; y++)
    for (int x = 0; x < 32; x++) {
      const int row = (y - top) / bh, ry = (y - top) % bh;
      // Odd rows shift by half a brick, so with bw 16 they move 8 pixels.
      const int shift = (row % 2) * bw / 2;
      const int rx = (x + shift) % bw, col = (x + shift) / bw;
      if (ry == bh - 1 || rx == bw - 1) {
        t.Set(x, y, mortar);
        continue;
      }
      // Each brick gets one hashed shade, plus a smaller hashed shade per pixel.
      const double v = (Hash01(row, col, seed) - 0.5) * 0.16 + (Hash01(x, y, seed, 5) - 0.5) * 0.06;
      Color c = Scale(base, 1.0 + v);
      // Top and left edges are scaled by 1.12, and the row above the mortar by 0.85.
      if (ry == 0 || rx == 0) c = Scale(c, 1.12);
      if (ry == bh - 2) c = Scale(c, 0.85);
      t.Set(x, y, c);
    }
}

// Irregular stones (cobbles or flagstones) from a jittered grid.
void Stones(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(150, 146, 140));
  const Color gap = Opt(o, "gap", Scale(base, 0.55));
  const int cell = static_cast<int>(o.Opt("cell", 8));
  // Stones are the regions nearest each jittered centre, with n cells to a side. Cell 8 gives n 4.
  const int n = 32 / cell;
  auto center = [&](int i, int j, double& cx, double& cy) {
    // Hashing wrapped indices while placing centres from unwrapped ones repeats the pattern every
    // tile, so the tile edges meet.
    const int wi = (i + n) % n, wj = (j + n) % n;
    cx = (i + 0.5 + (Hash01(wi, wj, seed) - 0.5) * 0.6) * cell;
    cy = (j + 0.5 + (Hash01(wi, wj, seed, 1) - 0.5) * 0.6) * cell;
  };
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      double best = 1e9, second = 1e9;
      int bi = 0, bj = 0;
      double bx = 0, by = 0;
      for (int j = y / cell - 1; j <= y / cell + 1; j++)
        for (int i = x / cell - 1; i <= x / cell + 1; i++) {
          double cx, cy;
          center(i, j, cx, cy);
          const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
          if (d < best) {
            second = best;
            best = d;
            bi = i;
            bj = j;
            bx = cx;
            by = cy;
          } else if (d < second) {
            second = d;
          }
        }
      // A pixel almost equally far from two centres lies on a boundary and becomes gap.
      if (second - best < 1.3) {
        t.Set(x, y, gap);
        continue;
      }
      // The shade comes from the wrapped index, so a stone cut by the tile edge matches its other
      // half.
      const double v = (Hash01((bi + n) % n, (bj + n) % n, seed, 2) - 0.5) * 0.22;
      Color c = Scale(base, 1.0 + v);
      // Light from the upper left on each stone.
      const double lx = (x + 0.5 - bx), ly = (y + 0.5 - by);
      // Offsets from the centre that sum below -0.35 cell are scaled up. Offsets that sum above
      // 0.35 cell are scaled down.
      if (lx + ly < -cell * 0.35) c = Scale(c, 1.15);
      else if (lx + ly > cell * 0.35) c = Scale(c, 0.85);
      t.Set(x, y, c);
    }
}

void Planks(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(176, 124, 76));
  const bool vertical = o.OptText("dir", "h") == "v";
  const int pw = static_cast<int>(o.Opt("width", 8));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      // a runs across the planks and b along them. dir=v makes the planks vertical.
      const int a = vertical ? x : y, b = vertical ? y : x;
      const int plank = a / pw, pa = a % pw;
      // Each plank gets one butt joint along its length. Example: plank 1 with seed 20 puts it at
      // (13 + 4) % 32 = 17.
      const int joint = (plank * 13 + static_cast<int>(seed % 16)) % 32;
      Color c = Scale(base, 1.0 + (Hash01(plank, seed) - 0.5) * 0.14);
      const double grain = std::sin(b * 0.35 + plank * 2.1 + pa * 1.7) * 0.05;
      c = Scale(c, 1.0 + grain);
      if (pa == pw - 1) c = Scale(base, 0.55);
      else if (pa == 0) c = Scale(c, 1.12);
      if (b == joint && pa != pw - 1) c = Scale(base, 0.6);
      t.Set(x, y, c);
    }
}

void Checker(Image& t, const SourceLine& o, uint32_t seed) {
  const Color a = Opt(o, "base", Rgb(200, 196, 184)), b = Opt(o, "alt", Rgb(150, 146, 140));
  const int cell = static_cast<int>(o.Opt("cell", 16));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      // Cell parity picks the colour, so cell 16 gives a 2 by 2 checker.
      const bool odd = ((x / cell) + (y / cell)) % 2;
      Color c = odd ? b : a;
      const int cx = x % cell, cy = y % cell;
      // Top and left lines are scaled by 1.1 and bottom and right by 0.75, which bevels each cell.
      // After that, a slight hashed shade is applied per pixel.
      if (cx == 0 || cy == 0) c = Scale(c, 1.1);
      if (cx == cell - 1 || cy == cell - 1) c = Scale(c, 0.75);
      c = Scale(c, 1.0 + (Hash01(x, y, seed) - 0.5) * 0.05);
      t.Set(x, y, c);
    }
}

void Plain(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(120, 120, 120));
  // grain is the full spread of the per-pixel variation.
  const double grain = o.Opt("grain", 0.06);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) t.Set(x, y, Scale(base, 1.0 + (Hash01(x, y, seed) - 0.5) * grain));
}

// Carpet with an optional gold border on the named sides.
void Carpet(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(168, 40, 48));
  const Color trim = Opt(o, "trim", Rgb(222, 180, 70));
  const std::string sides = o.OptText("sides", "");
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      Color c = Scale(base, 1.0 + (Hash01(x, y, seed) - 0.5) * 0.06);
      // The diagonal lattice appears only when no sides are named. Adding 64 keeps x - y positive
      // for the modulo.
      if (((x + y) % 8 == 0 || (x - y + 64) % 8 == 0) && sides.empty()) c = Scale(base, 1.08);
      t.Set(x, y, c);
    }
  auto band = [&](int x, int y, int w, int h) { FillRect(t, x, y, w, h, trim); };
  // Each of the letters w, e, n and s gives a 2-pixel strip of base scaled by 0.7 at that edge,
  // with the trim band just inside it.
  if (sides.find('w') != std::string::npos) { band(2, 0, 2, 32); FillRect(t, 0, 0, 2, 32, Scale(base, 0.7)); }
  if (sides.find('e') != std::string::npos) { band(28, 0, 2, 32); FillRect(t, 30, 0, 2, 32, Scale(base, 0.7)); }
  if (sides.find('n') != std::string::npos) { band(0, 2, 32, 2); FillRect(t, 0, 0, 32, 2, Scale(base, 0.7)); }
  if (sides.find('s') != std::string::npos) { band(0, 28, 32, 2); FillRect(t, 0, 30, 32, 2, Scale(base, 0.7)); }
}

// Roof shingles in rows with rounded lower edges; "ridge" puts the ridge
// cap on top, "eave" ends the roof at the bottom with its overhang and the
// shadow it casts. Light falls from above, so rows darken downward.
void Roof(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(176, 64, 50));
  const Ramp r = MakeRamp(base);
  const bool ridge = o.Has("ridge"), eave = o.Has("eave");
  // The ridge cap takes rows 0 to 5 and the eave takes rows 27 to 31, so shingles fill only the
  // rows between.
  const int top = ridge ? 6 : 0, bottom = eave ? 27 : 32;
  for (int y = top; y < bottom; y++)
    for (int x = 0; x < 32; x++) {
      // Shingles are 8 by 6 pixels, and alternate rows are offset by 4.
      const int row = (y - top) / 6, ry = (y - top) % 6;
      const int shift = (row % 2) * 4;
      const int rx = (x + shift) % 8;
      // The rounded lower edge of each shingle.
      const double cx = rx - 3.5;
      // The bottom row of each shingle is edge. At the outer columns (rx 0 and 7) the row above is
      // edge too, which rounds the corners.
      const bool edge = ry >= 5 - (cx * cx > 9 ? 1 : 0);
      Color c = ry < 2 ? r[3] : r[2];
      if (rx == 0 && ry < 4) c = r[1];
      if (edge) c = r[0];
      // The factor drops 0.015 per row going down. It drops 0.06 more without a ridge and 0.1 more
      // with an eave.
      const double shade = 1.0 - (ridge ? 0.0 : 0.06) - (eave ? 0.1 : 0.0) - row * 0.015;
      c = Scale(c, shade * (1.0 + (Hash01(row, (x + shift) / 8, seed) - 0.5) * 0.12));
      t.Set(x, y, c);
    }
  if (ridge) {
    FillRect(t, 0, 0, 32, 6, r[2]);
    FillRect(t, 0, 1, 32, 2, r[4]);
    FillRect(t, 0, 3, 32, 1, r[3]);
    for (int x = 3; x < 32; x += 8) FillRect(t, x, 0, 1, 6, r[1]);
    FillRect(t, 0, 5, 32, 1, r[0]);
  }
  if (eave) {
    FillRect(t, 0, 27, 32, 2, r[3]);
    FillRect(t, 0, 29, 32, 1, r[1]);
    FillRect(t, 0, 30, 32, 2, Rgb(54, 38, 44));
  }
}

// A plaster or stone house wall, optionally with timber posts.
void HouseWall(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(226, 212, 178));
  const Color timber = Opt(o, "timber", Rgb(120, 80, 50));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) t.Set(x, y, Scale(base, 1.0 + (Hash01(x, y, seed) - 0.5) * 0.07));
  // The comma operator keeps both rectangles under the if: a 3-row beam and its 1-row shadow.
  if (o.Has("beam")) FillRect(t, 0, 0, 32, 3, timber), FillRect(t, 0, 3, 32, 1, Scale(timber, 0.6));
  if (o.Has("post")) {
    const int px = static_cast<int>(o.Opt("post", 0));
    FillRect(t, px, 0, 4, 32, timber);
    FillRect(t, px, 0, 1, 32, Scale(timber, 1.25));
    FillRect(t, px + 3, 0, 1, 32, Scale(timber, 0.65));
  }
  if (o.Has("plinth")) {
    FillRect(t, 0, 24, 32, 8, Rgb(132, 124, 116));
    for (int x = 0; x < 32; x += 8) FillRect(t, x, 24, 1, 8, Rgb(96, 90, 86));
    FillRect(t, 0, 24, 32, 1, Rgb(170, 162, 152));
  }
}

void Window(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color frame = Opt(o, "frame", Rgb(110, 74, 46));
  const Color glass = Opt(o, "glass", Rgb(120, 170, 220));
  const int x = static_cast<int>(o.Opt("x", 9)), y = static_cast<int>(o.Opt("y", 7));
  const int w = static_cast<int>(o.Opt("w", 14)), h = static_cast<int>(o.Opt("h", 14));
  // Layers go back to front: a dark rim one pixel outside, the frame, glass inset 2 pixels with a
  // brighter top strip, a centre cross and one glint pixel.
  FillRect(t, x - 1, y - 1, w + 2, h + 2, Scale(frame, 0.6));
  FillRect(t, x, y, w, h, frame);
  FillRect(t, x + 2, y + 2, w - 4, h - 4, glass);
  FillRect(t, x + 2, y + 2, w - 4, 2, Scale(glass, 1.3));
  FillRect(t, x + w / 2 - 1, y + 2, 2, h - 4, frame);
  FillRect(t, x + 2, y + h / 2 - 1, w - 4, 2, frame);
  t.Set(x + 3, y + 4, Rgb(240, 250, 255));
  if (o.Has("sill")) FillRect(t, x - 2, y + h, w + 4, 2, Scale(frame, 1.2));
  if (o.Has("flowers")) {
    // Flowers sit every 3 columns on the two bottom rows of the frame.
    for (int i = 0; i < w; i += 3) {
      t.Set(x + i, y + h - 1, Rgb(230, 80, 90));
      t.Set(x + i + 1, y + h - 2, Rgb(250, 220, 90));
    }
  }
}

void Door(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color wood = Opt(o, "wood", Rgb(132, 84, 48));
  const Color frame = Opt(o, "frame", Rgb(90, 80, 76));
  const int x = static_cast<int>(o.Opt("x", 7)), w = static_cast<int>(o.Opt("w", 18));
  const int top = static_cast<int>(o.Opt("top", 6));
  const bool open = o.Has("open");
  // The frame starts 2 pixels outside the door, and its height of 34 - top reaches the tile
  // bottom.
  FillRect(t, x - 2, top - 2, w + 4, 34 - top, frame);
  FillRect(t, x - 1, top - 1, w + 2, 1, Scale(frame, 1.3));
  // An open door shows only a dark interior, with no planks, rails, handle or boards.
  if (open) {
    VerticalGradient(t, x, top, w, 32 - top, Rgb(36, 26, 30), Rgb(72, 54, 44));
    return;
  }
  for (int y = top; y < 32; y++)
    for (int xx = x; xx < x + w; xx++) {
      const int plank = (xx - x) / 4;
      Color c = Scale(wood, 1.0 + (plank % 2 ? -0.06 : 0.04));
      // Planks are 4 pixels wide, alternately scaled by 1.04 and 0.94, with a dark seam on every
      // fourth column.
      if ((xx - x) % 4 == 3) c = Scale(wood, 0.62);
      t.Set(xx, y, c);
    }
  if (o.Has("arch"))
    for (int xx = x; xx < x + w; xx++) {
      // Frame colour fills the top corners along a circle. The lift is 0 at the centre and rises
      // outward, so with w 18 the outer column gets 3 rows.
      const double dx = (xx + 0.5 - (x + w / 2.0)) / (w / 2.0);
      const int lift = static_cast<int>(std::round((1 - std::sqrt(std::max(0.0, 1 - dx * dx))) * 5));
      for (int y = top; y < top + lift; y++) t.Set(xx, y, frame);
    }
  // Cross rails run at top + 5 and at row 26. The handle sits 5 pixels in from the right, at row
  // 18.
  FillRect(t, x, top + 5, w, 2, Scale(wood, 0.5));
  FillRect(t, x, 26, w, 2, Scale(wood, 0.5));
  const Color metal = Opt(o, "metal", Rgb(226, 196, 90));
  FillRect(t, x + w - 5, 18, 2, 3, metal);
  if (o.Has("boards")) {
    DrawLine(t, x - 1, top + 4, x + w, top + 12, Rgb(150, 120, 80), 3);
    DrawLine(t, x - 1, 24, x + w, 17, Rgb(150, 120, 80), 3);
  }
}

void Pillar(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "stone", Rgb(200, 196, 186)));
  // The pillar is drawn on its own image so that SoftOutline edges only the pillar. That image is
  // then laid over the ground shadow in t.
  GroundShadow(t, 19, 29, 11, 3);
  Image p(kTile, kTile);
  const int broken = static_cast<int>(o.Opt("broken", 0));
  for (int y = 3 + broken; y < 29; y++)
    for (int x = 9; x < 23; x++) {
      // The ramp position falls from 0.95 at column 9 to 0.15 at column 22, and is 0.2 lower on
      // every fourth column.
      const double f = (x - 9) / 13.0;
      double light = 0.95 - f * 0.8;
      if ((x - 9) % 4 == 3) light -= 0.2;
      p.Set(x, y, RampAt(r, light));
    }
  FillRect(p, 7, 27, 18, 4, r[2]);
  FillRect(p, 7, 27, 18, 1, r[3]);
  // A whole pillar gets a capital. broken=N starts the shaft N rows lower and clears one pixel per
  // column at a hashed depth just below the shaft top.
  if (!broken) {
    FillRect(p, 7, 1, 18, 4, r[2]);
    FillRect(p, 7, 1, 18, 1, r[4]);
    FillRect(p, 7, 4, 18, 1, r[1]);
  } else {
    for (int x = 9; x < 23; x++) p.Clear(x, 3 + broken + static_cast<int>(Hash01(x, 3) * 3));
  }
  SoftOutline(p, 0.4);
  t.Blit(p, 0, 0);
}

// The top of a wall seen from above: a ledge with shadow where it meets
// the floor below (south side).
void WallTop(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(96, 88, 100));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) t.Set(x, y, Scale(base, 1.0 + (Hash01(x, y, seed) - 0.5) * 0.1));
  const std::string edge = o.OptText("edge", "");
  // Each letter in edge scales that side by 1.35: 4 rows on the south side, 3 on the others.
  if (edge.find('s') != std::string::npos) FillRect(t, 0, 28, 32, 4, Scale(base, 1.35));
  if (edge.find('n') != std::string::npos) FillRect(t, 0, 0, 32, 3, Scale(base, 1.35));
  if (edge.find('w') != std::string::npos) FillRect(t, 0, 0, 3, 32, Scale(base, 1.35));
  if (edge.find('e') != std::string::npos) FillRect(t, 29, 0, 3, 32, Scale(base, 1.35));
}

void Battlement(Image& t, const SourceLine& o, uint32_t seed) {
  // Bricks are drawn first. Then the top 7 rows of columns 8 to 15 and 24 to 31 are replaced by
  // the sky colour, leaving merlons between.
  Bricks(t, o, seed);
  const Color base = Opt(o, "base", Rgb(150, 140, 130));
  for (int x = 0; x < 32; x++)
    if ((x / 8) % 2 == 1)
      for (int y = 0; y < 7; y++) t.Set(x, y, Opt(o, "sky", Rgb(84, 152, 68)));
  FillRect(t, 0, 7, 32, 1, Scale(base, 1.3));
}

void Bars(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Color metal = Opt(o, "metal", Rgb(120, 124, 140));
  // Bars are 2 pixels wide at x 2, 8, 14, 20 and 26, and two cross bars follow.
  for (int x = 2; x < 32; x += 6) {
    FillRect(t, x, 0, 2, 32, metal);
    FillRect(t, x, 0, 1, 32, Scale(metal, 1.4));
  }
  FillRect(t, 0, 4, 32, 2, Scale(metal, 0.8));
  FillRect(t, 0, 26, 32, 2, Scale(metal, 0.8));
}

void CaveWall(Image& t, const SourceLine& o, uint32_t seed) {
  const Ramp r = MakeRamp(Opt(o, "rock", Rgb(110, 96, 90)));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      // Two octaves of value noise bend horizontal strata that are 8 pixels apart.
      const double n = ValueNoise(x / 8.0, y / 8.0, seed, 4) * 0.7 + ValueNoise(x / 4.0, y / 4.0, seed + 1, 8) * 0.3;
      const double band = std::fmod(y / 8.0 + n * 0.9, 1.0);
      // The first quarter of each band takes ramp position 0.8, the last fifth 0.2 and the rest
      // 0.55, plus a jitter of up to 0.05.
      double light = band < 0.25 ? 0.8 : (band > 0.8 ? 0.2 : 0.55);
      t.Set(x, y, RampAt(r, light + (Hash01(x, y, seed) - 0.5) * 0.1));
    }
  if (o.Has("ore")) {
    // Seeded with seed + 2, six 3 by 2 ore nuggets land at repeatable spots, each with a brighter
    // corner pixel.
    Rng rng(seed + 2);
    const Color ore = Opt(o, "ore", Rgb(230, 200, 80));
    for (int i = 0; i < 6; i++) {
      const int x = rng.Int(3, 27), y = rng.Int(3, 27);
      FillRect(t, x, y, 3, 2, ore);
      t.Set(x, y, Scale(ore, 1.4));
    }
  }
}

}  // namespace

void AddBuildingPainters(std::map<std::string, TilePainter>& p) {
  // Registers each painter under its source name, replacing any entry of the same name already in
  // the map.
  p["bricks"] = Bricks;
  p["stones"] = Stones;
  p["planks"] = Planks;
  p["checker"] = Checker;
  p["plain"] = Plain;
  p["carpet"] = Carpet;
  p["roof"] = Roof;
  p["housewall"] = HouseWall;
  p["window"] = Window;
  p["door"] = Door;
  p["pillar"] = Pillar;
  p["walltop"] = WallTop;
  p["battlement"] = Battlement;
  p["bars"] = Bars;
  p["cavewall"] = CaveWall;
}
