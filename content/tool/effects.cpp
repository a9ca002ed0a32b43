// Builds the battle effect pictures: effect00.bmp (the swing), effect01.bmp
// (the aiming sight), effect02.bmp (the boomerang), effect03.bmp and
// effect04.bmp (the small and large Corona fire bursts, ten frames each).
#include <cmath>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "noise.h"

namespace {

Image Swing() {
  // A crescent slash bulging to the upper right; the picture travels down
  // and to the left while it is shown.
  Image img(40, 40);
  const double cx = 3, cy = 37, r = 31;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double a = std::atan2(-dy, dx);  // 0 right, pi/2 up
      if (a < 0.05 || a > M_PI / 2 - 0.05) continue;
      const double t = a / (M_PI / 2);
      const double width = 1.5 + 8.0 * std::sin(t * M_PI) * (0.6 + 0.4 * t);
      const double d = std::hypot(dx, dy) - r;
      if (d > 0.5 || d < -width) continue;
      const double f = -d / width;  // 0 at the outer edge
      Color c = f < 0.35 ? Color{255, 255, 255} : (f < 0.7 ? Color{190, 230, 255} : Color{90, 150, 230});
      img.Set(x, y, c);
    }
  // Sparkles along the edge.
  img.Set(30, 8, Color{255, 255, 255});
  img.Set(29, 9, Color{200, 230, 255});
  img.Set(12, 4, Color{200, 230, 255});
  return img;
}

Image Sight() {
  Image img(30, 30);
  const Color red{255, 70, 60}, hi{255, 220, 120};
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 30; x++) {
      const double d = std::hypot(x + 0.5 - 15, y + 0.5 - 15);
      const bool gap = std::abs(x - 14.5) < 3 || std::abs(y - 14.5) < 3;
      if (d > 10.5 && d < 13 && !gap) img.Set(x, y, d < 11.7 ? hi : red);
    }
  for (int k = 0; k < 30; k++) {
    if (std::abs(k - 14.5) < 4) continue;
    img.Set(k, 14, red), img.Set(k, 15, red), img.Set(14, k, red), img.Set(15, k, red);
  }
  FillRect(img, 14, 14, 2, 2, hi);
  return img;
}

Image Boomerang() {
  Image img(32, 32);
  const Ramp wood = MakeRamp(Color{200, 140, 70});
  ShadedLimb(img, 6, 24, 16, 8, 3.2, 3.8, wood);
  ShadedLimb(img, 16, 8, 27, 22, 3.8, 3.2, wood);
  FillRect(img, 14, 8, 4, 3, Color{60, 120, 200});
  SoftOutline(img, 0.35);
  // Whirl lines of its spin.
  for (double a = 0.6; a < 2.6; a += 0.04) {
    const int x = static_cast<int>(16 + std::cos(a) * 14), y = static_cast<int>(17 + std::sin(a) * 14);
    if (!img.Solid(x, y)) img.Set(x, y, Color{230, 230, 200});
  }
  return img;
}

// One frame of a fire burst of the given size: k = 0..9, growing then
// breaking into embers and smoke.
void BurstFrame(Image& img, int ox, int oy, int size, int k) {
  const double c = size / 2.0;
  const double grow = std::min(1.0, (k + 1) / 5.0);
  const double fade = k < 5 ? 0 : (k - 4) / 5.0;
  const double radius = c * (0.3 + 0.65 * grow);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const double dx = (x + 0.5 - c) / radius, dy = (y + 0.5 - c) / radius;
      const double ang = std::atan2(dy, dx);
      const double flame = ValueNoise(std::cos(ang) * 3 + 5, std::sin(ang) * 3 + 5 + k * 0.7, 17 + k, 64) * 0.45;
      const double d = std::hypot(dx, dy) - flame;
      if (d > 0.9) continue;
      double heat = (1.0 - d) * (1.0 - fade * 0.9) + (ValueNoise(x * 8.0 / size, y * 8.0 / size + k, 5 + k, 64) - 0.5) * 0.4;
      if (fade > 0 && d < 0.9 - fade * 0.9 - 0.2) heat -= fade * 0.8;  // the middle burns out first
      if (heat < 0.12) continue;
      Color col = heat > 0.85 ? Color{255, 255, 220}
                : heat > 0.65 ? Color{255, 226, 90}
                : heat > 0.45 ? Color{255, 150, 40}
                : heat > 0.28 ? Color{220, 70, 30}
                              : Color{120, 40, 40};
      img.Set(ox + x, oy + y, col);
    }
  // Embers flying out.
  Rng rng(99 + size);
  for (int i = 0; i < 18; i++) {
    const double a = rng.Range(0, 2 * M_PI), speed = rng.Range(0.5, 1.0);
    const double dist = c * (0.2 + speed * 0.09 * (k + 1));
    const int x = static_cast<int>(c + std::cos(a) * dist), y = static_cast<int>(c + std::sin(a) * dist);
    if (x < 1 || y < 1 || x >= size - 1 || y >= size - 1 || k < 2) continue;
    const Color e = k < 7 ? Color{255, 230, 120} : Color{230, 120, 50};
    img.Set(ox + x, oy + y, e);
    if (size > 64) img.Set(ox + x + 1, oy + y, e), img.Set(ox + x, oy + y + 1, Scale(e, 0.8));
  }
}

Image Burst(int size) {
  Image img(size * 5, size * 2);
  for (int k = 0; k < 10; k++) BurstFrame(img, (k % 5) * size, (k / 5) * size, size, k);
  return img;
}

}  // namespace

void BuildEffects(const Paths& paths) {
  WriteBmp(paths.Out("effect00.bmp"), Swing(), true);
  WriteBmp(paths.Out("effect01.bmp"), Sight(), true);
  WriteBmp(paths.Out("effect02.bmp"), Boomerang(), true);
  WriteBmp(paths.Out("effect03.bmp"), Burst(64), true);
  WriteBmp(paths.Out("effect04.bmp"), Burst(128), true);
}
