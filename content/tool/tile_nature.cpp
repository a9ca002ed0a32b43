// Painters for the open land: grass, dirt, sand, water and its shores,
// trees and forests, hills and mountains, rocks, snow, swamp and lava.
#include <algorithm>
#include <cmath>
#include <string>

#include "draw.h"
#include "noise.h"
#include "tile_painters.h"

// Forwards to the layer's OptColor with the given fallback, so each painter can read a colour
// option in one short call.
Color Opt(const SourceLine& layer, const char* name, Color fallback) { return layer.OptColor(name, fallback); }

// Darkens an elliptical patch of an already painted tile, centred at (cx, cy) with radii rx and
// ry, so an object blitted afterwards seems to stand on it. Painters call it on the destination
// tile before drawing their object into a separate image.
void GroundShadow(Image& tile, double cx, double cy, double rx, double ry, double strength) {
  for (int y = 0; y < tile.h; y++)
    for (int x = 0; x < tile.w; x++) {
      // Each pixel is sampled at its centre and divided by the radii, so d is 1 exactly on the rim
      // of the ellipse.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = dx * dx + dy * dy;
      // Only solid pixels change, so a transparent tile stays transparent. The core (d below 0.6)
      // is mixed toward the dark blue-grey at 0.55 times strength and the outer ring at 0.35
      // times; with strength 1, a pixel at d 0.8 gets 0.35.
      if (d <= 1.0 && tile.Solid(x, y)) tile.Set(x, y, Mix(tile.Get(x, y), Color{20, 24, 40}, strength * (d < 0.6 ? 0.55 : 0.35)));
    }
}

// Scales every solid pixel in the w by h rectangle at (x0, y0) by factor and leaves non-solid
// pixels alone.
void Tint(Image& tile, int x0, int y0, int w, int h, double factor) {
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++)
      if (tile.Solid(x, y)) tile.Set(x, y, Scale(tile.Get(x, y), factor));
}

namespace {

// A ground texture: base colour with soft patches and speckles, seamless.
void Ground(Image& t, Color base, uint32_t seed, double patch, double speckle) {
  // The ramp supplies the darker shade at index 1 and the lighter one at index 3 used for the
  // patches.
  const Ramp r = MakeRamp(base);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++) {
      // Blends two noise layers: 65% from coarse cells eight pixels wide and 35% from finer
      // four-pixel cells. Their seeds differ by 7 so the layers do not line up. The last
      // ValueNoise argument is 32 divided by the coordinate's divisor in each call.
      const double n = ValueNoise(x / 8.0, y / 8.0, seed, 4) * 0.65 + ValueNoise(x / 4.0, y / 4.0, seed + 7, 8) * 0.35;
      const double h = Hash01(x, y, seed, 99);
      Color c = base;
      // patch sets a neutral band around 0.5. With patch 0.12, noise below 0.38 gives dark
      // patches, noise above 0.62 gives light ones, and values in between keep the base.
      if (n < 0.5 - patch) c = Mix(Scale(base, 0.84), r[1], 0.15);
      else if (n > 0.5 + patch) c = Mix(base, r[3], 0.35);
      // Speckles are drawn over patches. A per-pixel hash in the lowest speckle fraction darkens
      // to 0.82 of base, and one in the highest fraction brightens to 1.12. With speckle 0.03,
      // about 3% of pixels go each way.
      if (h < speckle) c = Scale(base, 0.82);
      else if (h > 1 - speckle) c = Scale(base, 1.12);
      t.Set(x, y, c);
    }
}

void Grass(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(84, 152, 68));
  // The ground must be painted first, because the tufts below overwrite single pixels of it.
  Ground(t, base, seed, 0.12, 0.03);
  const Ramp r = MakeRamp(base);
  Rng rng(seed);
  // The "blades" option sets the number of tufts, 14 by default.
  const int blades = static_cast<int>(o.Opt("blades", 14));
  for (int i = 0; i < blades; i++) {
    // Because y starts at 1, the tip row (y + 31) % 32 is always y - 1; y 1 gives row 0. x can be
    // 31, which is why the right-hand pixels wrap with % 32.
    const int x = rng.Int(0, 31), y = rng.Int(1, 31);
    // A little tuft: dark stem and a light tip, wrapping at the edges.
    t.Set(x, y, r[1]);
    // A tuft at x 31 puts this second stem pixel at x 0, so the tile still tiles.
    t.Set((x + 1) % 32, y, r[1]);
    // The tip sits one row above the stem, strongly lightened, with a fainter second tip two
    // columns right.
    t.Set(x, (y + 31) % 32, Mix(base, r[3], 0.9));
    t.Set((x + 2) % 32, (y + 31) % 32, Mix(base, r[3], 0.6));
  }
}

void TallGrass(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(70, 140, 56));
  const Ramp r = MakeRamp(base);
  Rng rng(seed);
  // Draws 26 stalks over whatever the tile already holds; this painter lays no ground of its own.
  for (int i = 0; i < 26; i++) {
    // A base row of at least 8 and a height of at most 9 keep the top pixel y - k at row 0 or
    // lower down the tile.
    const int x = rng.Int(1, 30), y = rng.Int(8, 31), hgt = rng.Int(5, 9);
    const int lean = rng.Int(-1, 1);
    for (int k = 0; k < hgt; k++) {
      // The bottom two pixels use the dark shade and the top two the lightest. For hgt 5, k 0 and
      // 1 are dark, k 2 is middle, and k 3 and 4 are light.
      const Color c = k < 2 ? r[1] : (k > hgt - 3 ? r[4] : r[3]);
      // (k * lean) / 4 truncates toward zero, so a leaning stalk first shifts one column at k 4.
      // With lean -1 it reaches -2 at k 8.
      t.Set(x + (k * lean) / 4, y - k, c);
    }
  }
}

void Flowers(Image& t, const SourceLine& o, uint32_t seed) {
  const Color petal = Opt(o, "color", Rgb(248, 232, 120));
  const Color petal2 = Opt(o, "color2", Rgb(240, 140, 170));
  // The seed is offset by 5 so the flower positions differ from a ground painted with the same
  // seed.
  Rng rng(seed + 5);
  const int n = static_cast<int>(o.Opt("count", 6));
  for (int i = 0; i < n; i++) {
    // Keeping the centre in 2..29 keeps the plus-shaped flower inside columns and rows 1..30.
    const int x = rng.Int(2, 29), y = rng.Int(2, 29);
    // Even indices take color2 and odd ones color, so the default count of 6 gives three of each,
    // starting with color2.
    const Color c = (i % 2) ? petal : petal2;
    t.Set(x, y - 1, c);
    t.Set(x - 1, y, c);
    t.Set(x + 1, y, c);
    t.Set(x, y + 1, Scale(c, 0.75));
    // The pale centre is set last so it overwrites the petal colour at (x, y).
    t.Set(x, y, Rgb(255, 250, 210));
  }
}

void Dirt(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(168, 128, 84));
  Ground(t, base, seed, 0.1, 0.05);
  Rng rng(seed + 3);
  // Adds five 2x2 pebbles, lit on the top row and shaded on the bottom. Their corners stay within
  // 1..30.
  for (int i = 0; i < 5; i++) {
    const int x = rng.Int(1, 29), y = rng.Int(1, 29);
    t.Set(x, y, Scale(base, 1.25));
    t.Set(x + 1, y, Scale(base, 1.15));
    t.Set(x, y + 1, Scale(base, 0.7));
    t.Set(x + 1, y + 1, Scale(base, 0.75));
  }
}

void Sand(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(226, 204, 140));
  Ground(t, base, seed, 0.14, 0.06);
  // Wind ripples.
  for (int y = 5; y < 32; y += 9)
    for (int x = 0; x < 32; x++) {
      // The sine swings by ±1.5 and is rounded to an offset of -2..2. seed % 7 shifts the phase so
      // tiles with different seeds ripple differently.
      const int yy = y + static_cast<int>(std::round(std::sin((x + seed % 7) * 0.4) * 1.5));
      // About 80% of columns get a ripple pixel, so the lines come out broken rather than solid.
      if (Hash01(x, y, seed) < 0.8) t.Set(x, yy, Scale(base, 0.88));
    }
}

void Snow(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(232, 238, 248));
  Ground(t, base, seed, 0.18, 0.02);
  Rng rng(seed);
  // Six bluish pixels at random positions read as shadowed flakes on the snow.
  for (int i = 0; i < 6; i++) t.Set(rng.Int(0, 31), rng.Int(0, 31), Rgb(190, 200, 228));
}

// An edge mask for shores and field borders: distance of a pixel into the
// tile from the named sides ("n", "e", "s", "w" and corners "ne"...).
double EdgeDepth(int x, int y, const std::string& sides, uint32_t seed) {
  // 99 is returned when sides names no side, so callers treat the pixel as deep in the tile, away
  // from any edge.
  double d = 99;
  // The wobble depends only on x + y and is shared by all sides, giving a wavy edge of about ±1.2
  // pixels.
  const double wob = std::sin((x + y) * 0.7 + seed) * 1.2;
  // Sides are matched by letter, so "ne" counts as both north and east and the nearest edge wins.
  // For "nw", pixel (3, 10) with zero wobble gives min(10, 3) = 3.
  if (sides.find('n') != std::string::npos) d = std::min(d, y + wob);
  if (sides.find('s') != std::string::npos) d = std::min(d, 31 - y + wob);
  if (sides.find('w') != std::string::npos) d = std::min(d, x + wob);
  if (sides.find('e') != std::string::npos) d = std::min(d, 31 - x + wob);
  return d;
}

void Water(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(58, 112, 206));
  const Ramp r = MakeRamp(base);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++) {
      // The first layer's cells are 16 wide and 8 tall, which stretches the pattern horizontally
      // into bands.
      const double n = ValueNoise(x / 16.0, y / 8.0, seed, 2) * 0.5 + ValueNoise(x / 8.0, y / 4.0, seed + 3, 4) * 0.5;
      // Noise below 0.42 gives the dark tone, noise above 0.62 the light tone, and the rest keeps
      // the base.
      t.Set(x, y, n < 0.42 ? Mix(r[1], base, 0.5) : (n > 0.62 ? Mix(base, r[3], 0.35) : base));
    }
  // Wave glints: short light arcs.
  Rng rng(seed + 11);
  const int waves = static_cast<int>(o.Opt("waves", 5));
  for (int i = 0; i < waves; i++) {
    // y starts at 2 so the arc's upper row y - 1 stays at row 1 or below. x wraps with % 32 for
    // the three pixels to its right.
    const int x = rng.Int(0, 31), y = rng.Int(2, 30);
    const Color hi = Mix(base, Rgb(235, 245, 255), 0.75);
    t.Set(x, y, hi);
    t.Set((x + 1) % 32, y - 1, hi);
    t.Set((x + 2) % 32, y - 1, hi);
    t.Set((x + 3) % 32, y, Mix(base, hi, 0.6));
  }
}

// Land along the named sides of a water tile, with a foam line.
void Shore(Image& t, const SourceLine& o, uint32_t seed) {
  // By default only the north side is land, with a width of 7.
  const std::string sides = o.OptText("sides", "n");
  const double width = o.Opt("width", 7);
  const Color land = Opt(o, "land", Rgb(84, 152, 68));
  const Color sand = Opt(o, "sand", Rgb(222, 200, 136));
  // The land texture is painted in full into its own image first, so pixels copied from it match
  // the seamless ground of plain land tiles.
  Image ground(kTile, kTile);
  Ground(ground, land, seed + 21, 0.12, 0.03);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++) {
      // The existing contents of t, normally water, are kept wherever d falls past the last band.
      double d = EdgeDepth(x, y, sides, seed);
      // Corner pieces: a quarter disc of land in that corner only.
      const std::string corner = o.OptText("corner", "");
      // A corner piece cuts a quarter disc of land around one tile corner. Its depth is the
      // distance from that corner minus width, so the disc's land edge sits near radius 2 * width
      // - 4. With width 7, that is about 10 pixels from the corner.
      if (!corner.empty()) {
        // Any 'e' in the corner places the centre on the right edge and any 's' on the bottom
        // edge, so "se" means the bottom-right corner and "" with neither letter means top-left.
        const double cx = corner.find('e') != std::string::npos ? 32 : 0;
        const double cy = corner.find('s') != std::string::npos ? 32 : 0;
        d = std::min(d, std::hypot(x + 0.5 - cx, y + 0.5 - cy) - width + 1.5 + std::sin(x * 0.9 + y) * 0.8);
      }
      // The bands by depth, for width 7: land below 4.5, sand from 4.5 to 7, white foam up to 8.2,
      // and a faint pale mix over the water up to 9.5.
      if (d < width - 2.5) t.Set(x, y, ground.Get(x, y));
      else if (d < width) t.Set(x, y, Mix(sand, Hash01(x, y, seed) < 0.2 ? Scale(sand, 0.9) : sand, 0.5));
      else if (d < width + 1.2) t.Set(x, y, Rgb(226, 238, 250));
      else if (d < width + 2.5) t.Set(x, y, Mix(t.Get(x, y), Rgb(200, 225, 250), 0.35));
    }
}

void Tree(Image& t, const SourceLine& o, uint32_t seed) {
  const Color leaf = Opt(o, "leaf", Rgb(46, 118, 52));
  // x and y give the crown centre, and size scales the crown, trunk and shadow together.
  const double cx = o.Opt("x", 16), cy = o.Opt("y", 13), size = o.Opt("size", 1.0);
  const Ramp lr = MakeRamp(leaf);
  const Ramp br = MakeRamp(Rgb(120, 80, 48));
  // The shadow goes onto the destination tile, shifted 2 right and placed at the trunk foot cy +
  // 15 * size.
  GroundShadow(t, cx + 2, cy + 15 * size, 10 * size, 4 * size);
  // The tree is drawn in its own image so SoftOutline traces only the tree and not the ground,
  // then the result is blitted over.
  Image tree(kTile, kTile);
  // The trunk runs down from the crown's lower half at cy + 8 * size to cy + 16 * size, using
  // widths 2.6 and 3.2 scaled by size.
  ShadedLimb(tree, cx, cy + 8 * size, cx, cy + 16 * size, 2.6 * size, 3.2 * size, br);
  Rng rng(seed);
  // The crown: a cluster of lit blobs, biggest in the middle.
  ShadedEllipse(tree, cx, cy, 11 * size, 10 * size, lr, 0.3);
  // Seven blobs are placed on an oval ring at angle steps of 0.9 rad plus up to 0.5 of jitter. The
  // last one reaches at most 5.9 rad, so they go almost all the way round.
  for (int i = 0; i < 7; i++) {
    const double a = i * 0.9 + rng.Range(0, 0.5);
    const double bx = cx + std::cos(a) * 6.5 * size, by = cy + std::sin(a) * 5.5 * size - 1;
    ShadedEllipse(tree, bx, by, 5.2 * size, 4.8 * size, lr, 0.35);
  }
  // The upper-left blob is drawn last with the strongest light value, so it sits on top as the
  // crown's lit side.
  ShadedEllipse(tree, cx - 2 * size, cy - 3 * size, 6 * size, 5 * size, lr, 0.45);
  // Leaf flecks.
  for (int i = 0; i < 14; i++) {
    const int x = static_cast<int>(cx + rng.Range(-9, 9) * size), y = static_cast<int>(cy + rng.Range(-8, 7) * size);
    // Flecks land only on pixels already solid in the tree image, so they never spill outside the
    // crown or trunk.
    if (tree.Solid(x, y)) tree.Set(x, y, rng.Uniform() < 0.5 ? lr[4] : lr[1]);
  }
  if (o.Has("fruit")) {
    const Color f = Opt(o, "fruit", Rgb(220, 60, 50));
    for (int i = 0; i < 5; i++) {
      // Fruit offsets are not multiplied by size, so on a small tree fruit can land beyond the
      // crown.
      const int x = static_cast<int>(cx + rng.Range(-7, 7)), y = static_cast<int>(cy + rng.Range(-5, 6));
      tree.Set(x, y, f);
      tree.Set(x + 1, y, Scale(f, 0.8));
    }
  }
  SoftOutline(tree, 0.45);
  t.Blit(tree, 0, 0);
}

void Pine(Image& t, const SourceLine& o, uint32_t seed) {
  const Color leaf = Opt(o, "leaf", Rgb(36, 100, 70));
  const double cx = o.Opt("x", 16), size = o.Opt("size", 1.0);
  const Ramp lr = MakeRamp(leaf);
  // The shadow row 29 and the vertical radius 3.5 stay fixed, and only the horizontal radius
  // scales with size.
  GroundShadow(t, cx + 2, 29, 9 * size, 3.5);
  Image tree(kTile, kTile);
  // The trunk covers rows 24..30, four columns wide, and a lighter one-column strip follows on its
  // left edge.
  FillRect(tree, static_cast<int>(cx) - 2, 24, 4, 7, Rgb(110, 72, 44));
  FillRect(tree, static_cast<int>(cx) - 2, 24, 1, 7, Rgb(140, 98, 60));
  for (int tier = 0; tier < 3; tier++) {
    // Each tier starts 7 * size lower than the previous one and is 12 * size tall, so neighbouring
    // tiers overlap by 5 * size. At size 1 the half-widths are 6, 9.2 and 12.4.
    const double top = 2 + tier * 7 * size, bottom = top + 12 * size, half = (6 + tier * 3.2) * size;
    // Rows stop before 30, so the lowest tier never covers the foot of the trunk.
    for (int y = static_cast<int>(top); y < bottom && y < 30; y++) {
      // f grows from 0 at the tier's tip to almost 1 at its base, so the half-width grows linearly
      // and each tier is a triangle.
      const double f = (y - top) / (bottom - top);
      const double w = half * f;
      for (int x = static_cast<int>(cx - w); x <= static_cast<int>(cx + w); x++) {
        // side runs from -1 at the left edge to +1 at the right. max(1, w) avoids dividing by zero
        // at the tip, where w is 0.
        const double side = (x - cx) / std::max(1.0, w);
        // The left side comes out brighter than the right. At f 0.5 with a mid hash, the left edge
        // gets 0.55 + 0.35 + 0.1 = 1.0 and the right edge gets 0.3.
        const double light = 0.55 - side * 0.35 + (1 - f) * 0.2 + (Hash01(x, y, seed) - 0.5) * 0.25;
        tree.Set(x, y, RampAt(lr, light));
      }
    }
  }
  // Snow goes on every solid pixel whose upper neighbour is empty, which is the top edge of each
  // tier above row 24, plus the pixel below it.
  if (o.Has("snow"))
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++)
        if (tree.Solid(x, y) && !tree.Solid(x, y - 1) && y < 24) {
          tree.Set(x, y, Rgb(240, 244, 252));
          tree.Set(x, y + 1, Rgb(210, 220, 240));
        }
  SoftOutline(tree, 0.45);
  t.Blit(tree, 0, 0);
}

// Dense woods: overlapping crowns that cover the whole tile and meet their
// neighbours at the edges.
void Forest(Image& t, const SourceLine& o, uint32_t seed) {
  const Color leaf = Opt(o, "leaf", Rgb(40, 104, 48));
  const Ramp lr = MakeRamp(leaf);
  // Every pixel is first set to a dark shade so that gaps between crowns read as deep shadow.
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) t.Set(x, y, Mix(lr[0], Rgb(16, 28, 24), 0.35));
  // There are 13 crown centres in staggered rows ten pixels apart. Rows at y 0, 20 and 40 use x 0,
  // 16 and 32, and rows at y 10 and 30 sit between them at x 8 and 24. Centres on or past the tile
  // edge let crowns overlap the neighbouring tiles.
  const double pts[][2] = {{0, 0}, {16, 0}, {32, 0}, {8, 10}, {24, 10}, {0, 20}, {16, 20}, {32, 20}, {8, 30}, {24, 30}, {0, 40}, {16, 40}, {32, 40}};
  int i = 0;
  for (auto& p : pts) {
    // The jitter is hashed from the point index, up to ±1.5 in x and ±1 in y, so the layout is
    // fixed for a given seed.
    const double jx = (Hash01(i, seed) - 0.5) * 3, jy = (Hash01(i, seed, 1) - 0.5) * 2;
    // The crown image has a 16-pixel margin, so a crown centred on the tile edge is drawn whole
    // before it is wrapped back in.
    Image crown(kTile + 32, kTile + 32);
    ShadedEllipse(crown, p[0] + jx + 16, p[1] + jy + 16 - 4, 9.5, 8.5, lr, 0.3);
    ShadedEllipse(crown, p[0] + jx + 16 - 2, p[1] + jy + 16 - 6, 5, 4, lr, 0.5);
    SoftOutline(crown, 0.4);
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++) {
        // Wrap the crown around so the tile repeats without seams.
        for (int ox = -32; ox <= 32; ox += 32)
          for (int oy = -32; oy <= 32; oy += 32)
            if (crown.Solid(x + 16 + ox, y + 16 + oy)) t.Set(x, y, crown.Get(x + 16 + ox, y + 16 + oy));
      }
    i++;
  }
}

void Bush(Image& t, const SourceLine& o, uint32_t seed) {
  const Ramp lr = MakeRamp(Opt(o, "leaf", Rgb(60, 130, 56)));
  // The shadow is centred under the three blobs drawn next.
  GroundShadow(t, 17, 25, 12, 4);
  Image b(kTile, kTile);
  ShadedEllipse(b, 11, 19, 7, 6, lr, 0.35);
  ShadedEllipse(b, 21, 19, 7, 6, lr, 0.35);
  // The middle, upper blob is drawn last so it sits over the two lower side blobs.
  ShadedEllipse(b, 16, 14, 8, 7, lr, 0.4);
  Rng rng(seed);
  if (o.Has("berries"))
    for (int i = 0; i < 6; i++) b.Set(rng.Int(9, 23), rng.Int(11, 22), Opt(o, "berries", Rgb(200, 40, 60)));
  SoftOutline(b, 0.45);
  t.Blit(b, 0, 0);
}

void DeadTree(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp br = MakeRamp(Opt(o, "bark", Rgb(112, 92, 76)));
  GroundShadow(t, 17, 28, 8, 3);
  Image tree(kTile, kTile);
  // The trunk rises from the ground at row 29 to row 12. The remaining limbs branch off it and
  // taper from the first width to the second.
  ShadedLimb(tree, 16, 29, 16, 12, 3.2, 2.2, br);
  ShadedLimb(tree, 16, 17, 8, 8, 1.8, 1.0, br);
  ShadedLimb(tree, 16, 14, 24, 5, 1.8, 1.0, br);
  ShadedLimb(tree, 10, 10, 7, 3, 1.0, 0.7, br);
  ShadedLimb(tree, 16, 12, 17, 3, 1.4, 0.8, br);
  SoftOutline(tree, 0.4);
  t.Blit(tree, 0, 0);
}

void Stump(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  (void)o;
  GroundShadow(t, 17, 23, 9, 4);
  Image s(kTile, kTile);
  // The ellipse and the rectangle after it form the side of the stump. The three nested ellipses
  // drawn last are the cut face with its growth rings.
  ShadedEllipse(s, 16, 21, 8, 5, MakeRamp(Rgb(122, 84, 52)), 0.3);
  FillRect(s, 8, 17, 17, 5, Rgb(122, 84, 52));
  FillEllipse(s, 16, 16, 8, 4, Rgb(200, 164, 112));
  FillEllipse(s, 16, 16, 5, 2.5, Rgb(176, 136, 88));
  FillEllipse(s, 16, 16, 2, 1, Rgb(200, 164, 112));
  SoftOutline(s, 0.45);
  t.Blit(s, 0, 0);
}

void Hill(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "base", Rgb(98, 160, 74)));
  Image h(kTile, kTile);
  // One broad mound with two smaller ones at its lower flanks gives a rolling hill.
  ShadedEllipse(h, 16, 22, 15, 11, r, 0.3);
  ShadedEllipse(h, 9, 25, 8, 6, r, 0.35);
  ShadedEllipse(h, 24, 25, 8, 6, r, 0.35);
  SoftOutline(h, 0.55);
  t.Blit(h, 0, 0);
}

void Mountain(Image& t, const SourceLine& o, uint32_t seed) {
  const Color rock = Opt(o, "rock", Rgb(140, 124, 108));
  const Ramp r = MakeRamp(rock);
  // "peak" sets the summit column (default 15) and "top" its row (default 2).
  const double peak_x = o.Opt("peak", 15), peak_y = o.Opt("top", 2);
  Image m(kTile, kTile);
  // Each row widens from the summit. Across the full height the left edge moves out 16 columns and
  // the right edge 17, so with the defaults row 31 spans -1 to 32 and covers the whole width.
  for (int y = static_cast<int>(peak_y); y < 32; y++) {
    const double f = (y - peak_y) / (31 - peak_y);
    const double left = peak_x - f * 16, right = peak_x + f * 17;
    for (int x = static_cast<int>(std::floor(left)); x <= static_cast<int>(std::ceil(right)); x++) {
      // Lit west face, shaded east face, with ridges.
      const double ridge = std::sin((x - peak_x) * 0.9 + y * 0.35 + seed) * 0.12;
      // The lit and shaded faces are divided by a line that leans right 0.15 columns per row below
      // the peak. With the defaults, the line is at x 18 on row 22.
      double light = x < peak_x + (y - peak_y) * 0.15 ? 0.78 : 0.35;
      // The sine ridges add ±0.12 of light and the hash up to ±0.075, breaking up the two flat
      // faces.
      light += ridge + (Hash01(x, y, seed) - 0.5) * 0.15;
      m.Set(x, y, RampAt(r, light));
    }
  }
  // "snow" gives the depth of the snowcap below the peak. The default 0 means no snow.
  const double snow = o.Opt("snow", 0);
  if (snow > 0)
    for (int y = static_cast<int>(peak_y); y < peak_y + snow + 3; y++)
      for (int x = 0; x < 32; x++) {
        // The snowline waves by ±2 rows. Only rows from the peak to peak + snow + 3 are scanned,
        // which covers the highest the wave can reach.
        const double limit = peak_y + snow + std::sin(x * 1.3 + seed) * 2;
        // Snow west of peak_x + 1 is bright and snow east of it is bluish, following the lit and
        // shaded faces.
        if (m.Solid(x, y) && y < limit) m.Set(x, y, x < peak_x + 1 ? Rgb(244, 246, 252) : Rgb(196, 204, 228));
      }
  SoftOutline(m, 0.4);
  t.Blit(m, 0, 0);
}

void Rock(Image& t, const SourceLine& o, uint32_t seed) {
  const Ramp r = MakeRamp(Opt(o, "rock", Rgb(150, 146, 140)));
  const double size = o.Opt("size", 1.0);
  GroundShadow(t, 17, 24, 11 * size, 4 * size);
  Image s(kTile, kTile);
  ShadedEllipse(s, 16, 19, 11 * size, 8 * size, r, 0.3);
  // A size below 1 drops the second, smaller boulder at (23, 22), whose position and radii do not
  // scale.
  if (size >= 1) ShadedEllipse(s, 23, 22, 5, 4, r, 0.35);
  Rng rng(seed);
  // Three short diagonal cracks in the darkest shade are placed inside the main boulder's central
  // area.
  for (int i = 0; i < 3; i++) {
    const int x = rng.Int(10, 20), y = rng.Int(15, 22);
    s.Set(x, y, r[0]);
    s.Set(x + 1, y + 1, r[0]);
  }
  SoftOutline(s, 0.4);
  t.Blit(s, 0, 0);
}

void Cliff(Image& t, const SourceLine& o, uint32_t seed) {
  const Ramp r = MakeRamp(Opt(o, "rock", Rgb(146, 118, 90)));
  const int top = static_cast<int>(o.Opt("top", 0));
  // Rows above "top" are left as they were, so a cliff can start part way down a tile.
  for (int y = top; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      // Vertical stripes repeat every 8 columns and shift 5 columns for each 8-row band. For x 3,
      // y 10: (3 + 5) % 8 = 0, a lit column.
      const int col = (x + (y / 8) * 5) % 8;
      // Columns 0 and 1 of each stripe get +0.25 light, column 7 gets -0.25, and a hash adds up to
      // ±0.1.
      double light = 0.5 + (col < 2 ? 0.25 : (col > 6 ? -0.25 : 0)) + (Hash01(x, y, seed) - 0.5) * 0.2;
      // The top row is forced almost to full light as the cliff's lip.
      if (y == top) light = 0.95;
      t.Set(x, y, RampAt(r, light));
    }
}

void Swamp(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(84, 98, 60));
  Ground(t, base, seed, 0.1, 0.03);
  const Color pool = Opt(o, "pool", Rgb(70, 90, 86));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      if (ValueNoise(x / 8.0, y / 8.0, seed + 40, 4) > 0.55) t.Set(x, y, Hash01(x, y, seed) < 0.05 ? Scale(pool, 1.4) : pool);
}

void Lava(Image& t, const SourceLine& o, uint32_t seed) {
  const Color base = Opt(o, "base", Rgb(220, 80, 30));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      const double n = ValueNoise(x / 8.0, y / 8.0, seed, 4);
      // Noise above 0.62 gives bright molten yellow, 0.45..0.62 the base, and anything lower a
      // crust at 0.55 of base.
      t.Set(x, y, n > 0.62 ? Rgb(255, 220, 90) : (n > 0.45 ? base : Scale(base, 0.55)));
    }
}

void Crops(Image& t, const SourceLine& o, uint32_t seed) {
  const Color soil = Opt(o, "soil", Rgb(132, 92, 60));
  const Color plant = Opt(o, "plant", Rgb(96, 170, 60));
  Ground(t, soil, seed, 0.08, 0.03);
  for (int row = 0; row < 4; row++) {
    // Plant rows sit at y 3, 11, 19 and 27. Each has a dark furrow three rows below, at 6, 14, 22
    // and 30.
    const int y = row * 8 + 3;
    FillRect(t, 0, y + 3, 32, 1, Scale(soil, 0.7));
    // Plants go every 4 columns from 1 to 29. Each one's left pixel at x - 1 and right pixels at x
    // + 1 stay within 0..30.
    for (int x = 1; x < 32; x += 4) {
      t.Set(x, y, plant);
      t.Set(x + 1, y - 1, Scale(plant, 1.25));
      t.Set(x - 1, y + 1, Scale(plant, 0.8));
      t.Set(x + 1, y + 1, plant);
      t.Set(x, y + 2, Scale(plant, 0.7));
    }
  }
}

void Cactus(Image& t, const SourceLine& o, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(Opt(o, "color", Rgb(70, 150, 80)));
  GroundShadow(t, 18, 28, 7, 3);
  Image c(kTile, kTile);
  // The trunk runs from row 28 to row 6. Each arm is an elbow of two limbs: a sideways stub, then
  // an upright segment.
  ShadedLimb(c, 16, 28, 16, 6, 3.5, 3.5, r);
  ShadedLimb(c, 16, 18, 9, 16, 2, 2, r);
  ShadedLimb(c, 9, 17, 9, 10, 2, 2, r);
  ShadedLimb(c, 16, 15, 23, 13, 2, 2, r);
  ShadedLimb(c, 23, 14, 23, 8, 2, 2, r);
  SoftOutline(c, 0.4);
  t.Blit(c, 0, 0);
}

}  // namespace

// Registers each nature painter under its key. Assigning a key already in the map replaces its
// painter.
void AddNaturePainters(std::map<std::string, TilePainter>& p) {
  p["grass"] = Grass;
  p["tallgrass"] = TallGrass;
  p["flowers"] = Flowers;
  p["dirt"] = Dirt;
  p["sand"] = Sand;
  p["snow"] = Snow;
  p["water"] = Water;
  p["shore"] = Shore;
  p["tree"] = Tree;
  p["pine"] = Pine;
  p["forest"] = Forest;
  p["bush"] = Bush;
  p["deadtree"] = DeadTree;
  p["stump"] = Stump;
  p["hill"] = Hill;
  p["mountain"] = Mountain;
  p["rock"] = Rock;
  p["cliff"] = Cliff;
  p["swamp"] = Swamp;
  p["lava"] = Lava;
  p["crops"] = Crops;
  p["cactus"] = Cactus;
}
