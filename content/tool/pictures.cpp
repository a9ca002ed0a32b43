// Builds the three pictures drawn straight from their files: title.bmp (the
// game's name over a night view of the castle), data070.dat (the blow at
// the ruins, the party's capture) and data071.dat (the blow at the villa).
// The story pictures are BMP data under the names the story opens.
#include <cmath>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "noise.h"
#include "pixel_font.h"

namespace {

constexpr Color kSilhouette{22, 16, 34};

void Stars(Image& img, int y1, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 260; i++) {
    const int x = rng.Int(0, img.w - 1), y = rng.Int(0, y1);
    const double b = rng.Uniform();
    const Color c = Mix(Color{140, 150, 210}, Color{255, 255, 240}, b);
    img.Set(x, y, c);
    if (b > 0.93) img.Set(x + 1, y, Scale(c, 0.6)), img.Set(x - 1, y, Scale(c, 0.6)), img.Set(x, y + 1, Scale(c, 0.6)), img.Set(x, y - 1, Scale(c, 0.6));
  }
}

// A ridge line of hills across the picture, filled below.
void Ridge(Image& img, double base, double amp, double freq, uint32_t seed, Color color) {
  for (int x = 0; x < img.w; x++) {
    const double h = base - amp * (ValueNoise(x * freq, 0.5, seed, 1 << 20) * 0.7 + ValueNoise(x * freq * 3, 2.5, seed + 1, 1 << 20) * 0.3);
    for (int y = static_cast<int>(h); y < img.h; y++) img.Set(x, y, color);
  }
}

void Castle(Image& img, int x0, int ground, Color c, Color window) {
  auto tower = [&](int x, int w, int top, bool spire) {
    FillRect(img, x, top, w, ground - top, c);
    for (int k = 0; k < w; k += 4) FillRect(img, x + k, top - 3, 2, 3, c);
    if (spire) FillPolygon(img, {{x - 2.0, top - 3.0}, {x + w + 2.0, top - 3.0}, {x + w / 2.0, top - 26.0}}, c);
    for (int wy = top + 8; wy < ground - 10; wy += 14) FillRect(img, x + w / 2 - 1, wy, 3, 5, window);
  };
  FillRect(img, x0, ground - 48, 150, 48, c);
  for (int k = 0; k < 150; k += 6) FillRect(img, x0 + k, ground - 52, 3, 4, c);
  tower(x0 - 8, 22, ground - 96, true);
  tower(x0 + 40, 18, ground - 120, true);
  tower(x0 + 64, 26, ground - 150, true);
  tower(x0 + 100, 18, ground - 110, true);
  tower(x0 + 138, 22, ground - 84, true);
  FillRect(img, x0 + 70, ground - 20, 14, 20, Color{60, 40, 30});
  for (int k = 0; k < 9; k++) FillRect(img, x0 + 10 + k * 15, ground - 34, 4, 6, window);
}

Image Title(const Font& font) {
  Image img(640, 280);
  VerticalGradient(img, 0, 0, 640, 180, Color{10, 14, 44}, Color{58, 40, 100});
  VerticalGradient(img, 0, 180, 640, 100, Color{58, 40, 100}, Color{96, 56, 110});
  Stars(img, 200, 7);
  // The moon.
  FillEllipse(img, 560, 46, 22, 22, Color{250, 244, 214});
  FillEllipse(img, 552, 40, 5, 4, Color{226, 220, 190});
  FillEllipse(img, 566, 54, 4, 3, Color{226, 220, 190});
  for (int y = 0; y < 120; y++)
    for (int x = 500; x < 620; x++) {
      const double d = std::hypot(x - 560, y - 46);
      if (d > 22 && d < 44 && img.Solid(x, y)) img.Set(x, y, Mix(img.Get(x, y), Color{200, 190, 230}, 0.25 * (1 - (d - 22) / 22)));
    }
  Ridge(img, 214, 50, 0.008, 3, Color{44, 36, 80});
  Castle(img, 440, 238, Color{30, 24, 52}, Color{255, 210, 120});
  Ridge(img, 262, 36, 0.012, 11, Color{28, 22, 48});
  Ridge(img, 276, 18, 0.03, 19, kSilhouette);
  // Trees on the near ridge, left.
  for (int k = 0; k < 12; k++) {
    const double x = 14 + k * 19 + (k % 3) * 4, base = 262 - (k % 4) * 5;
    FillPolygon(img, {{x - 9, base}, {x + 9, base}, {x, base - 34 - (k % 3) * 6}}, Color{20, 18, 38});
  }
  // The name: gold letters with a dark edge and a light top.
  const std::string name = "SULVANETH";
  const int scale = 6, spacing = 1;
  const int width = static_cast<int>(name.size()) * (8 + spacing) * scale - spacing * scale;
  const int x0 = (640 - width) / 2, y0 = 44;
  Image letters(640, 280);
  DrawText(letters, font, name, x0, y0, Color{255, 255, 255}, scale, spacing, nullptr, "big ");
  for (int y = 0; y < 280; y++)
    for (int x = 0; x < 640; x++) {
      if (!letters.Solid(x, y)) continue;
      const double t = (y - y0) / (8.0 * scale);
      Color c = Mix(Color{255, 240, 170}, Color{214, 140, 40}, t);
      if (!letters.Solid(x, y - 3)) c = Color{255, 252, 230};
      if (!letters.Solid(x, y + 3)) c = Scale(c, 0.7);
      letters.Set(x, y, c);
    }
  // Shadow and outline.
  for (int y = 0; y < 280; y++)
    for (int x = 0; x < 640; x++)
      if (letters.Solid(x - 5, y - 5) && !letters.Solid(x, y)) img.Set(x, y, Mix(img.Get(x, y), Color{0, 0, 10}, 0.6));
  Outline(letters, Color{60, 24, 20});
  Outline(letters, Color{20, 10, 20});
  img.Blit(letters, 0, 0);
  // A thin rule under the name.
  for (int x = x0; x < x0 + width; x++) {
    const double f = 1 - std::fabs((x - x0) / double(width) - 0.5) * 2;
    img.Set(x, y0 + 8 * scale + 14, Mix(img.Get(x, y0 + 8 * scale + 14), Color{255, 220, 140}, f));
  }
  return img;
}

// A figure seen from the side as a silhouette with a rim of light on the
// side the light comes from (rim_dir: +1 from the right, -1 from the left).
struct Pose {
  double front_arm = 0.0;  // radians above the horizontal, toward dir
  double back_arm = -1.2;
  bool cape = false, sword = false, kneel = false, long_hair = false;
};

void Figure(Image& img, double x, double feet, double h, int dir, Color body, Color rim, int rim_dir, const Pose& p) {
  Image f(img.w, img.h);
  const double head_r = h * 0.078;
  const double hip_y = feet - h * (p.kneel ? 0.3 : 0.47), shoulder_y = feet - h * (p.kneel ? 0.62 : 0.8);
  const double limb = h * 0.08;
  if (p.cape) FillPolygon(f, {{x - dir * h * 0.05, shoulder_y}, {x + dir * h * 0.04, shoulder_y}, {x - dir * h * 0.12, feet - 2}, {x - dir * h * 0.34, feet}}, Scale(body, 0.85));
  if (p.long_hair) FillPolygon(f, {{x - dir * head_r, shoulder_y - head_r * 2}, {x, shoulder_y - head_r}, {x - dir * head_r * 2.2, shoulder_y + h * 0.12}}, body);
  // Legs.
  if (p.kneel) {
    DrawLine(f, x, hip_y, x + dir * h * 0.16, hip_y + h * 0.05, body, limb * 1.2);
    DrawLine(f, x + dir * h * 0.16, hip_y + h * 0.05, x + dir * h * 0.14, feet, body, limb);
    DrawLine(f, x, hip_y, x - dir * h * 0.12, feet - 2, body, limb * 1.2);
    DrawLine(f, x - dir * h * 0.12, feet - 2, x - dir * h * 0.3, feet, body, limb);
  } else {
    DrawLine(f, x, hip_y, x + dir * h * 0.13, feet - h * 0.02, body, limb * 1.2);
    DrawLine(f, x, hip_y, x - dir * h * 0.1, feet, body, limb * 1.2);
    FillEllipse(f, x + dir * h * 0.16, feet - h * 0.015, h * 0.045, h * 0.02, body);
    FillEllipse(f, x - dir * h * 0.07, feet - h * 0.01, h * 0.045, h * 0.02, body);
  }
  // Back arm, torso, head, front arm.
  const double arm = h * 0.33;
  DrawLine(f, x, shoulder_y + 2, x + dir * std::cos(p.back_arm) * arm, shoulder_y + 2 - std::sin(p.back_arm) * arm, Scale(body, 0.9), limb);
  FillPolygon(f, {{x - h * 0.11, shoulder_y}, {x + h * 0.11, shoulder_y}, {x + h * 0.08, hip_y + h * 0.05}, {x - h * 0.08, hip_y + h * 0.05}}, body);
  FillEllipse(f, x + dir * h * 0.01, shoulder_y - head_r * 1.3, head_r, head_r * 1.1, body);
  const double ax = x + dir * std::cos(p.front_arm) * arm, ay = shoulder_y + 2 - std::sin(p.front_arm) * arm;
  DrawLine(f, x, shoulder_y + 2, ax, ay, body, limb);
  if (p.sword) DrawLine(f, ax, ay, ax + dir * std::cos(p.front_arm + 0.3) * h * 0.5, ay - std::sin(p.front_arm + 0.3) * h * 0.5, Color{230, 236, 250}, 3);
  // Rim light.
  Image lit = f;
  for (int y = 0; y < f.h; y++)
    for (int xx = 0; xx < f.w; xx++)
      if (f.Solid(xx, y) && (!f.Solid(xx + rim_dir, y) || !f.Solid(xx + rim_dir * 2, y - 1))) lit.Set(xx, y, rim);
  img.Blit(lit, 0, 0);
}

void SpeedLines(Image& img, int y0, int y1, Color c, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 40; i++) {
    const int y = rng.Int(y0, y1), x = rng.Int(0, img.w - 60), len = rng.Int(30, 120);
    for (int k = 0; k < len && x + k < img.w; k++) img.Set(x + k, y, Mix(img.Get(x + k, y), c, 0.5 * (1 - std::fabs(k / double(len) - 0.5) * 2)));
  }
}

void ImpactStar(Image& img, double cx, double cy, double r, Color c) {
  std::vector<Point> pts;
  for (int k = 0; k < 16; k++) {
    const double a = k * M_PI / 8, rr = (k % 2 ? r * 0.35 : r) * (k % 4 == 0 ? 1.0 : 0.8);
    pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  FillPolygon(img, pts, c);
  FillEllipse(img, cx, cy, r * 0.3, r * 0.3, Color{255, 255, 255});
}

// The ruins: a blade of light strikes the hero as he shields the heroine.
// Drawn keyed over the field, as a cut-in band.
Image Capture() {
  Image img(480, 120);
  const int top = 12, bottom = 108;
  for (int y = top; y < bottom; y++) {
    const double slant = (y - top) * 0.25;
    for (int x = static_cast<int>(slant); x < 480 - 24 + static_cast<int>(slant); x++)
      img.Set(x, y, Mix(Color{110, 20, 36}, Color{30, 8, 24}, std::fabs((y - 60) / 48.0)));
  }
  SpeedLines(img, top + 4, bottom - 4, Color{220, 110, 120}, 3);
  for (int x = 0; x < 480; x++) img.Set(x + 3, top, Color{250, 220, 200}), img.Set(x - 24 + 27, bottom - 1, Color{250, 220, 200});
  // The heroine kneels behind; the hero spreads his arms before her.
  Pose heroine;
  heroine.kneel = true;
  heroine.long_hair = true;
  heroine.front_arm = 0.6;
  Figure(img, 120, 104, 70, 1, Color{52, 30, 60}, Color{255, 170, 170}, 1, heroine);
  Pose hero;
  hero.cape = false;
  hero.front_arm = 0.25;
  hero.back_arm = 2.6;  // flung back to cover her
  Figure(img, 192, 106, 88, 1, kSilhouette, Color{255, 210, 200}, 1, hero);
  // The blade of light from the right.
  for (int k = 0; k < 5; k++) DrawLine(img, 470, 20 + k, 212, 58 + k, Mix(Color{255, 255, 255}, Color{255, 140, 150}, k / 5.0), 2.0);
  ImpactStar(img, 206, 62, 26, Color{255, 236, 160});
  return img;
}

// The villa: the high commander's blow falls on the elder prince, who has
// thrown himself before the hero.
Image VillaBlow() {
  Image img(480, 184, Color{0, 0, 0});
  VerticalGradient(img, 0, 0, 480, 184, Color{30, 40, 80}, Color{10, 12, 30});
  SpeedLines(img, 8, 176, Color{120, 150, 220}, 9);
  // Floor line.
  FillRect(img, 0, 160, 480, 24, Color{18, 20, 40});
  FillRect(img, 0, 160, 480, 1, Color{90, 110, 170});
  Pose hero;
  hero.front_arm = 0.4;
  hero.back_arm = -0.8;
  Figure(img, 110, 160, 104, 1, Color{40, 44, 72}, Color{150, 170, 230}, 1, hero);      // the hero, behind
  Pose prince;
  prince.cape = true;
  prince.front_arm = 0.5;
  prince.back_arm = 2.7;  // arms thrown wide before the hero
  Figure(img, 232, 162, 118, 1, Color{28, 32, 60}, Color{230, 230, 255}, 1, prince);
  Pose commander;
  commander.cape = true;
  commander.sword = true;
  commander.front_arm = 1.0;
  commander.back_arm = -1.0;
  Figure(img, 372, 164, 150, -1, Color{16, 14, 30}, Color{200, 80, 90}, -1, commander);  // the commander
  // The stroke: a white arc falling onto the prince.
  for (double a = 0.2; a < 1.4; a += 0.004) {
    const double r = 120;
    const int x = static_cast<int>(350 - std::cos(a) * r * 1.1), y = static_cast<int>(170 - std::sin(a) * r);
    for (int w = 0; w < 7; w++) img.Set(x, y + w, w < 3 ? Color{255, 255, 255} : Color{200, 60, 70});
  }
  ImpactStar(img, 246, 74, 30, Color{255, 120, 110});
  return img;
}

}  // namespace

void BuildPictures(const Paths& paths) {
  const Font font = LoadFont(paths.Source("art/font.txt"));
  WriteBmp(paths.Out("title.bmp"), Title(font), false);
  WriteBmp(paths.Out("data070.dat"), Capture(), true);
  WriteBmp(paths.Out("data071.dat"), VillaBlow(), false);
}
