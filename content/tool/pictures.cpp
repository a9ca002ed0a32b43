// Builds the three pictures drawn straight from their files: title.bmp (the
// game's name over a night view of the castle), data070.dat (the blow at
// the ruins, the party's capture) and data071.dat (the blow at the villa).
// The story pictures are BMP data under the names the story opens.
#include <cmath>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "noise.h"
#include "pixel_font.h"

namespace {

constexpr Color kSilhouette{22, 16, 34};

// Scatters 260 stars over rows 0 to y1 from a fixed seed, so the sky is the same every run.
// Brightness b blends cool grey toward warm white, and the brightest (b above 0.93) also get four
// dimmer neighbours in a cross.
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
    // Two octaves are used, the second at triple frequency with its own seed, weighted 0.7 and
    // 0.3. Since ValueNoise stays below 1, the ridge top lies in (base - amp, base], e.g. 164 to
    // 214 for base 214 and amp 50. The 2^20-cell period is far beyond these widths, so nothing
    // wraps.
    const double h = base - amp * (ValueNoise(x * freq, 0.5, seed, 1 << 20) * 0.7 + ValueNoise(x * freq * 3, 2.5, seed + 1, 1 << 20) * 0.3);
    for (int y = static_cast<int>(h); y < img.h; y++) img.Set(x, y, color);
  }
}

// The curtain wall starts at x0 and stands on row ground: 150 wide and 48 tall, with battlements
// every 6 pixels, five towers of different heights, a brown gate and nine lit windows.
void Castle(Image& img, int x0, int ground, Color c, Color window) {
  // Each tower is filled from top down to ground and gets merlons every 4 pixels and a spire
  // rising 26 pixels. Its single column of windows is spaced every 14 rows and stops 10 rows above
  // the ground.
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

// Layers back to front, each over the last: sky, stars, moon and halo, far ridge, castle, then two
// nearer ridges that cover whatever of the castle's lower part they reach, then trees, and last
// the lettering.
Image Title(const Font& font) {
  Image img(640, 280);
  VerticalGradient(img, 0, 0, 640, 180, Color{10, 14, 44}, Color{58, 40, 100});
  VerticalGradient(img, 0, 180, 640, 100, Color{58, 40, 100}, Color{96, 56, 110});
  Stars(img, 200, 7);
  // The moon.
  FillEllipse(img, 560, 46, 22, 22, Color{250, 244, 214});
  FillEllipse(img, 552, 40, 5, 4, Color{226, 220, 190});
  FillEllipse(img, 566, 54, 4, 3, Color{226, 220, 190});
  // Pixels between 22 and 44 from the moon's centre blend toward lavender by up to 0.25, falling
  // linearly to 0 at the outer edge; at distance 33 the blend is 0.125.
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
    // Trees step 19 pixels apart with a 0, 4 or 8 pixel jitter. Their bases rise by 0 to 15 pixels
    // and their heights grow by 0, 6 or 12. For k = 5: x = 117, base = 257, tip at 211.
    const double x = 14 + k * 19 + (k % 3) * 4, base = 262 - (k % 4) * 5;
    FillPolygon(img, {{x - 9, base}, {x + 9, base}, {x, base - 34 - (k % 3) * 6}}, Color{20, 18, 38});
  }
  // The name: gold letters with a dark edge and a light top.
  const std::string name = "SULVANETH";
  const int scale = 6, spacing = 1;
  // Each glyph cell is 8 pixels plus spacing, all times scale, minus the trailing gap: 9 * 9 * 6 -
  // 6 = 480, so x0 = 80.
  const int width = static_cast<int>(name.size()) * (8 + spacing) * scale - spacing * scale;
  const int x0 = (640 - width) / 2, y0 = 44;
  // The letters go on their own blank image, so Solid there means letter pixels only, which the
  // shading and shadow tests rely on.
  Image letters(640, 280);
  DrawText(letters, font, name, x0, y0, Color{255, 255, 255}, scale, spacing, nullptr, "big ");
  for (int y = 0; y < 280; y++)
    for (int x = 0; x < 640; x++) {
      if (!letters.Solid(x, y)) continue;
      // t runs from 0 at the top of the letters to 1 at their bottom, 48 rows down, fading pale
      // gold to deep orange.
      const double t = (y - y0) / (8.0 * scale);
      Color c = Mix(Color{255, 240, 170}, Color{214, 140, 40}, t);
      // A letter pixel with no letter 3 rows above is a top edge and gets a near-white highlight.
      // The bottom test runs after it, so on strokes thin enough to hit both, the darkening wins.
      if (!letters.Solid(x, y - 3)) c = Color{255, 252, 230};
      if (!letters.Solid(x, y + 3)) c = Scale(c, 0.7);
      letters.Set(x, y, c);
    }
  // Shadow and outline.
  for (int y = 0; y < 280; y++)
    for (int x = 0; x < 640; x++)
      if (letters.Solid(x - 5, y - 5) && !letters.Solid(x, y)) img.Set(x, y, Mix(img.Get(x, y), Color{0, 0, 10}, 0.6));
  // The shadow was read from the letters before these outlines, so it follows the bare glyph
  // shapes, offset 5 pixels down and right.
  Outline(letters, Color{60, 24, 20});
  Outline(letters, Color{20, 10, 20});
  // Blitted after the shadow, so the shadow stays beneath the lettering.
  img.Blit(letters, 0, 0);
  // A thin rule under the name.
  for (int x = x0; x < x0 + width; x++) {
    // The weight peaks at 1 in the middle of the rule and falls to 0 at both ends; a quarter of
    // the way in it is 0.5. The rule sits 14 rows below the letters, at row 106.
    const double f = 1 - std::fabs((x - x0) / double(width) - 0.5) * 2;
    img.Set(x, y0 + 8 * scale + 14, Mix(img.Get(x, y0 + 8 * scale + 14), Color{255, 220, 140}, f));
  }
  return img;
}

// ---- the story's cut-ins: figures seen from the side ---------------------------

// How a figure is dressed.
struct Look {
  // The defaults give an unarmoured figure in a blue top; the look functions below change only
  // what differs.
  Color skin{244, 206, 168};
  Color hair{110, 70, 44};
  std::string hair_style = "short";  // spiky, long, short, helmet
  Color top{60, 100, 200};
  Color trim{240, 234, 214};
  Color legs{92, 70, 56};
  Color boots{66, 44, 36};
  // dress draws a skirt instead of the waist band. armour swaps body and arms to the metal ramp
  // and turns the waist band the plume colour.
  bool dress = false, tiara = false, armour = false;
  bool cape = false;
  Color cape_color{40, 60, 150};
  Color metal{110, 112, 130};
  Color plume{190, 30, 40};
};

// How it stands. Arm angles are measured from hanging straight down, toward
// the way the figure faces (pi / 2 points forward, pi straight up, negative
// angles swing back).
struct Stance {
  // x is the hip's column and feet the ground row. h is the figure's height in pixels, which sets
  // every proportion in Person.
  double x = 0, feet = 0, h = 100;
  int dir = 1;  // +1 faces right
  double lean = 0.0;
  double front_upper = 0.3, front_lower = 0.5, back_upper = -0.3, back_lower = -0.2;
  // Leg swing in radians: the front thigh goes to +stride and the back one to -stride.
  double stride = 0.25;
  // Lowers the hip to 0.30 of h and replaces stride with fixed leg angles.
  bool kneel = false;
  bool sword = false;
  double sword_angle = 2.5;
  double cape_flow = 0.35;  // how far the cape streams back
};

struct Joint {
  double x, y;
};

// Angle 0 points straight down, and dir flips the horizontal part. With length 10, angle pi / 2
// and dir -1, the result is 10 pixels left at the same height.
Joint Along(Joint from, double length, double angle, int dir) {
  return {from.x + dir * std::sin(angle) * length, from.y + std::cos(angle) * length};
}

// A whole figure in colour: cape, limbs, body, head and hair, shaded with the
// light from the upper left, then a rim of light on the rim side and a soft
// dark outline.
Image Person(int w, int h, const Look& look, const Stance& st, Color rim, int rim_dir) {
  // Parts are drawn back to front, so later ones cover earlier ones: cape, long hair, back arm,
  // legs, dress, body, neck and head, hair or helmet, tiara, front arm and sword, then the hand.
  Image f(w, h);
  const double H = st.h;
  const int d = st.dir;
  const Ramp skin = MakeRamp(look.skin), hair = MakeRamp(look.hair), top = MakeRamp(look.top),
             legs = MakeRamp(look.legs), boots = MakeRamp(look.boots), cape = MakeRamp(look.cape_color),
             metal = MakeRamp(look.metal);
  // Standing, the hip is 0.48 of H above the feet; H = 100 with feet at 110 puts it at row 62.
  const double hip_y = st.feet - H * (st.kneel ? 0.30 : 0.48);
  const Joint hip{st.x, hip_y};
  const double torso = H * 0.31;
  const Joint shoulder{hip.x + d * std::sin(st.lean) * torso, hip.y - std::cos(st.lean) * torso};
  const double head_r = H * 0.078;
  // The head centre sits a little forward of the shoulder and 1.55 head radii above it, shifted
  // further by the lean.
  const Joint head{shoulder.x + d * H * 0.015 + d * std::sin(st.lean) * head_r, shoulder.y - head_r * 1.55};
  const double limb = H * 0.042;

  // The cape streams back from the shoulders.
  if (look.cape) {
    // Negating dir throws the cape behind the figure. The prince in the ruins (dir -1, H 92, flow
    // 0.3) gets back = +27.6, to his right.
    const double back = -d * H * st.cape_flow;
    ShadedPolygon(f, {{shoulder.x - d * H * 0.02, shoulder.y - H * 0.01}, {shoulder.x + d * H * 0.05, shoulder.y},
                      {hip.x + back * 0.55, st.feet - H * 0.04}, {hip.x + back, st.feet - H * 0.12},
                      {hip.x + back * 0.8, hip.y - H * 0.05}},
                  cape);
  }
  // Long hair falls behind everything else on the head.
  if (look.hair_style == "long") {
    ShadedPolygon(f, {{head.x + d * head_r * 0.3, head.y - head_r * 0.9}, {head.x - d * head_r * 1.05, head.y - head_r * 0.4},
                      {head.x - d * head_r * 2.6, head.y + H * 0.26}, {head.x - d * head_r * 1.2, head.y + H * 0.30},
                      {head.x - d * head_r * 0.2, head.y + head_r * 0.9}},
                  hair);
  }
  // The back arm and leg, a little darker.
  const Ramp back_top = MakeRamp(Scale(look.top, 0.78)), back_legs = MakeRamp(Scale(look.legs, 0.78));
  const double upper = H * 0.17, lower = H * 0.16;
  const Joint back_elbow = Along({shoulder.x - d * H * 0.02, shoulder.y + limb}, upper, st.back_upper, d);
  const Joint back_hand = Along(back_elbow, lower, st.back_lower, d);
  ShadedLimb(f, shoulder.x - d * H * 0.02, shoulder.y + limb, back_elbow.x, back_elbow.y, limb * 1.05, limb * 0.9,
             look.armour ? MakeRamp(Scale(look.metal, 0.8)) : back_top);
  ShadedLimb(f, back_elbow.x, back_elbow.y, back_hand.x, back_hand.y, limb * 0.9, limb * 0.75,
             look.armour ? MakeRamp(Scale(look.metal, 0.8)) : back_top);
  ShadedEllipse(f, back_hand.x, back_hand.y, limb * 0.9, limb * 0.9, MakeRamp(Scale(look.skin, 0.85)), 0.4);
  const double thigh = H * 0.25, shin = H * 0.24;
  // Thigh then shin hang from the hip through Along. A boot quadrilateral then reaches 3.2 limb
  // units forward of the ankle, 10 percent less on the back foot.
  auto leg = [&](double knee_angle, double foot_angle, const Ramp& r, bool front) {
    const Joint knee = Along(hip, thigh, knee_angle, d);
    const Joint ankle = Along(knee, shin, foot_angle, d);
    ShadedLimb(f, hip.x, hip.y, knee.x, knee.y, limb * 1.35, limb * 1.1, r);
    ShadedLimb(f, knee.x, knee.y, ankle.x, ankle.y, limb * 1.1, limb * 0.95, r);
    const double toe = front ? 1.0 : 0.9;
    ShadedPolygon(f, {{ankle.x - d * limb * 1.2, ankle.y - limb * 1.3}, {ankle.x + d * limb * 1.2, ankle.y - limb * 1.3},
                      {ankle.x + d * limb * 3.2 * toe, ankle.y + limb * 0.6}, {ankle.x - d * limb * 1.4, ankle.y + limb * 0.6}},
                  boots);
  };
  if (st.kneel) {
    leg(-0.1, -1.45, back_legs, false);     // the back knee on the ground, the shin lying back
    leg(1.45, 0.0, legs, true);             // the front knee up, the shin standing
  } else {
    // Standing, the back shin bends less than its thigh (0.6 of stride) and the front shin trails
    // a little (0.3).
    leg(-st.stride, -st.stride * 0.6, back_legs, false);
    leg(st.stride, st.stride * 0.3, legs, true);
  }
  // A dress over the legs.
  if (look.dress) {
    const Ramp dress = MakeRamp(look.top);
    // Kneeling, the hem reaches the feet and flares to 0.30 of H instead of 0.2.
    const double hem = st.kneel ? st.feet : st.feet - H * 0.06;
    const double flare = st.kneel ? H * 0.30 : H * 0.2;
    ShadedPolygon(f, {{hip.x - d * H * 0.07, hip.y - H * 0.08}, {hip.x + d * H * 0.08, hip.y - H * 0.08},
                      {hip.x + d * flare, hem}, {hip.x - d * flare * 0.85, hem}},
                  dress);
    DrawLine(f, hip.x - d * flare * 0.85, hem - 1, hip.x + d * flare, hem - 1, look.trim, 2.0);
  }
  // The body.
  const Ramp body = look.armour ? metal : top;
  ShadedPolygon(f, {{shoulder.x - d * H * 0.075, shoulder.y - H * 0.01}, {shoulder.x + d * H * 0.07, shoulder.y},
                    {hip.x + d * H * 0.065, hip.y}, {hip.x - d * H * 0.07, hip.y}},
                body);
  // The + 1 keeps the band at least one row tall on small figures.
  if (!look.dress) FillRect(f, static_cast<int>(hip.x - H * 0.075), static_cast<int>(hip.y - H * 0.02), static_cast<int>(H * 0.15), static_cast<int>(H * 0.03) + 1, look.armour ? look.plume : Scale(look.legs, 0.7));
  DrawLine(f, shoulder.x + d * H * 0.05, shoulder.y + H * 0.01, shoulder.x + d * H * 0.03, shoulder.y + H * 0.12, look.trim, 1.5);
  // The head: face, eye, hair or helmet.
  ShadedLimb(f, shoulder.x, shoulder.y, head.x, head.y + head_r * 0.5, limb * 0.8, limb * 0.8, skin);
  ShadedEllipse(f, head.x, head.y, head_r, head_r * 1.08, skin, 0.45);
  FillEllipse(f, head.x + d * head_r * 0.95, head.y + head_r * 0.15, head_r * 0.2, head_r * 0.22, skin[3]);
  // The helmet covers the face, so no eye is drawn. Otherwise a dark 2 by 4 eye gets one white
  // highlight pixel at its top left.
  if (look.hair_style != "helmet") {
    const int ex = static_cast<int>(head.x + d * head_r * 0.45), ey = static_cast<int>(head.y - head_r * 0.05);
    FillRect(f, ex - 1, ey - 2, 2, 4, Color{40, 30, 50});
    f.Set(ex - 1, ey - 2, Color{250, 250, 255});
  }
  if (look.hair_style == "spiky") {
    ShadedEllipse(f, head.x - d * head_r * 0.25, head.y - head_r * 0.35, head_r * 1.02, head_r * 0.8, hair, 0.4);
    for (int k = 0; k < 5; k++) {
      // Five spikes at 1.75 to 2.95 radians, negated so that Along swings them back and up. The
      // middle one (k = 2) is 1.9 head radii long and the outer two 1.6.
      const double a = 1.75 + k * 0.3;  // swept back and up
      const Joint root{head.x - d * head_r * 0.2, head.y - head_r * 0.3};
      const Joint tip = Along(root, head_r * (1.9 - std::abs(k - 2) * 0.15), -a, d);
      ShadedPolygon(f, {{root.x - head_r * 0.45, root.y}, {root.x + head_r * 0.45, root.y - head_r * 0.2}, {tip.x, tip.y}}, hair);
    }
    ShadedPolygon(f, {{head.x + d * head_r * 0.2, head.y - head_r * 0.9}, {head.x + d * head_r * 1.05, head.y - head_r * 0.45},
                      {head.x + d * head_r * 0.55, head.y - head_r * 0.05}},
                  hair);
  } else if (look.hair_style == "long" || look.hair_style == "short") {
    // Long and short hair share this cap and the two side locks; long hair also got its back fall
    // earlier.
    ShadedEllipse(f, head.x - d * head_r * 0.15, head.y - head_r * 0.4, head_r * 1.08, head_r * 0.78, hair, 0.4);
    ShadedPolygon(f, {{head.x + d * head_r * 0.1, head.y - head_r * 0.95}, {head.x + d * head_r * 1.08, head.y - head_r * 0.35},
                      {head.x + d * head_r * 0.7, head.y + head_r * 0.05}},
                  hair);
    ShadedPolygon(f, {{head.x - d * head_r * 0.2, head.y - head_r * 0.5}, {head.x - d * head_r * 1.1, head.y - head_r * 0.2},
                      {head.x - d * head_r * 0.9, head.y + head_r * 0.7}},
                  hair);
  } else if (look.hair_style == "helmet") {
    // A dome, a cheek guard, a gold visor line and a two-segment plume sweeping back.
    ShadedEllipse(f, head.x, head.y - head_r * 0.2, head_r * 1.2, head_r * 1.05, metal, 0.4);
    ShadedPolygon(f, {{head.x - d * head_r * 1.2, head.y - head_r * 0.1}, {head.x + d * head_r * 1.25, head.y - head_r * 0.1},
                      {head.x + d * head_r * 1.0, head.y + head_r * 1.15}, {head.x - d * head_r * 1.1, head.y + head_r * 1.1}},
                  metal);
    DrawLine(f, head.x + d * head_r * 0.2, head.y + head_r * 0.15, head.x + d * head_r * 1.2, head.y + head_r * 0.15, Color{250, 200, 80}, 2.0);
    ShadedLimb(f, head.x, head.y - head_r * 1.1, head.x - d * head_r * 1.1, head.y - head_r * 1.6, head_r * 0.3, head_r * 0.45, MakeRamp(look.plume));
    ShadedLimb(f, head.x - d * head_r * 1.1, head.y - head_r * 1.6, head.x - d * head_r * 1.9, head.y - head_r * 0.9, head_r * 0.45, head_r * 0.2, MakeRamp(look.plume));
  }
  if (look.tiara) {
    const Joint t{head.x + d * head_r * 0.1, head.y - head_r * 0.95};
    FillPolygon(f, {{t.x - head_r * 0.6, t.y + 2}, {t.x + head_r * 0.6, t.y + 2}, {t.x + head_r * 0.3, t.y - head_r * 0.4}, {t.x, t.y - head_r * 0.65}, {t.x - head_r * 0.3, t.y - head_r * 0.4}}, Color{236, 238, 250});
    f.Set(static_cast<int>(t.x), static_cast<int>(t.y - head_r * 0.25), Color{240, 80, 140});
  }
  // The front arm, over the body.
  const Joint elbow = Along({shoulder.x + d * H * 0.01, shoulder.y + limb}, upper, st.front_upper, d);
  const Joint hand = Along(elbow, lower, st.front_lower, d);
  const Ramp arm = look.armour ? metal : top;
  ShadedLimb(f, shoulder.x + d * H * 0.01, shoulder.y + limb, elbow.x, elbow.y, limb * 1.1, limb * 0.95, arm);
  ShadedLimb(f, elbow.x, elbow.y, hand.x, hand.y, limb * 0.95, limb * 0.8, arm);
  if (st.sword) {
    // The blade is 0.55 of H long: a wide pale line with a 1-pixel darker core. The guard crosses
    // it at right angles, 2.2 limb units each side, and the hand drawn afterwards sits over the
    // grip.
    const Joint tip = Along(hand, H * 0.55, st.sword_angle, d);
    DrawLine(f, hand.x, hand.y, tip.x, tip.y, Color{236, 240, 252}, limb * 0.9);
    DrawLine(f, hand.x, hand.y, tip.x, tip.y, Color{170, 180, 210}, 1.0);
    const Joint guard0 = Along(hand, limb * 2.2, st.sword_angle + 1.57, d), guard1 = Along(hand, limb * 2.2, st.sword_angle - 1.57, d);
    DrawLine(f, guard0.x, guard0.y, guard1.x, guard1.y, Color{220, 180, 70}, limb * 0.6);
  }
  ShadedEllipse(f, hand.x, hand.y, limb * 0.95, limb * 0.95, skin, 0.4);
  // Rim light on the side the light comes from, then the outline.
  Image lit = f;
  for (int y = 0; y < f.h; y++)
    for (int x = 0; x < f.w; x++)
      if (f.Solid(x, y) && (!f.Solid(x + rim_dir, y) || !f.Solid(x + rim_dir * 2, y - 1)))
        lit.Set(x, y, Mix(f.Get(x, y), rim, 0.7));
  SoftOutline(lit, 0.35);
  return lit;
}

// Draws 40 seeded streaks that only tint pixels already set: half strength mid-streak, fading to 0
// at each end. Streaks start at least 60 pixels from the right edge, and each one stops at the
// edge.
void SpeedLines(Image& img, int y0, int y1, Color c, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 40; i++) {
    const int y = rng.Int(y0, y1), x = rng.Int(0, img.w - 60), len = rng.Int(30, 120);
    for (int k = 0; k < len && x + k < img.w; k++)
      if (img.Solid(x + k, y)) img.Set(x + k, y, Mix(img.Get(x + k, y), c, 0.5 * (1 - std::fabs(k / double(len) - 0.5) * 2)));
  }
}

void ImpactStar(Image& img, double cx, double cy, double r, Color c) {
  std::vector<Point> pts;
  for (int k = 0; k < 16; k++) {
    // Sixteen points alternate outer and inner radius. Only every fourth keeps full length, giving
    // four long rays at right angles, four at 0.8 r between them, and inner corners at 0.28 r.
    const double a = k * M_PI / 8, rr = (k % 2 ? r * 0.35 : r) * (k % 4 == 0 ? 1.0 : 0.8);
    pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  FillPolygon(img, pts, c);
  FillEllipse(img, cx, cy, r * 0.45, r * 0.45, Mix(c, Color{255, 255, 255}, 0.6));
  FillEllipse(img, cx, cy, r * 0.25, r * 0.25, Color{255, 255, 255});
}

// A beam of light from one point to another, white at its core.
void Beam(Image& img, double x0, double y0, double x1, double y1, Color glow, double width) {
  // Widest and darkest first, white core last, so each narrower pass sits on top.
  DrawLine(img, x0, y0, x1, y1, Mix(glow, Color{40, 0, 20}, 0.3), width * 1.9);
  DrawLine(img, x0, y0, x1, y1, glow, width * 1.2);
  DrawLine(img, x0, y0, x1, y1, Color{255, 255, 255}, width * 0.5);
}

Look HeroLook() {
  Look l;
  l.hair_style = "spiky";
  l.hair = Color{106, 64, 40};
  l.top = Color{58, 104, 200};
  l.trim = Color{236, 232, 220};
  l.legs = Color{96, 72, 56};
  return l;
}

Look HeroineLook() {
  Look l;
  l.hair_style = "long";
  l.hair = Color{240, 192, 112};
  l.top = Color{246, 242, 246};
  l.trim = Color{232, 120, 152};
  l.dress = true;
  l.tiara = true;
  return l;
}

Look PrinceLook() {
  Look l;
  l.hair_style = "short";
  l.hair = Color{240, 208, 112};
  l.top = Color{238, 240, 248};
  l.trim = Color{216, 176, 80};
  l.legs = Color{216, 220, 232};
  l.boots = Color{80, 86, 120};
  l.cape = true;
  l.cape_color = Color{42, 74, 154};
  return l;
}

// The ruins: the elder prince's blade of light strikes the hero, who has
// thrown himself before the kneeling heroine. Drawn keyed over the field as
// a slanted cut-in band.
Image Capture() {
  // Only the slanted band is filled; pixels outside it stay unset, and this is the one picture
  // written with true.
  Image img(480, 120);
  const int top = 10, bottom = 110;
  for (int y = top; y < bottom; y++) {
    // Each row moves 0.25 pixels right, so the 454-wide band leans from x 0 at row 10 to about x
    // 24 at row 109. Its colour runs from crimson at row 60 to dark purple at the edges.
    const double slant = (y - top) * 0.25;
    for (int x = static_cast<int>(slant); x < 480 - 26 + static_cast<int>(slant); x++)
      img.Set(x, y, Mix(Color{120, 22, 40}, Color{28, 8, 26}, std::pow(std::fabs((y - 60) / 50.0), 0.8)));
  }
  // Drawn after the band fill, so the streaks, which only tint set pixels, stay inside it.
  SpeedLines(img, top + 4, bottom - 4, Color{230, 120, 130}, 3);
  for (int x = 0; x < 480 - 26; x++) img.Set(x + 1, top, Color{250, 220, 200}), img.Set(x + 25, bottom - 1, Color{250, 220, 200});

  // The prince casts from the right; the beam crosses the band.
  Stance prince;
  // dir -1 faces left; front arm angles near pi / 2 point the arm straight ahead.
  prince.x = 432, prince.feet = 112, prince.h = 92, prince.dir = -1, prince.lean = 0.1;
  prince.front_upper = 1.55, prince.front_lower = 1.6, prince.back_upper = -0.5, prince.back_lower = -0.3;
  prince.stride = 0.35, prince.cape_flow = 0.3;
  img.Blit(Person(480, 120, PrinceLook(), prince, Color{255, 190, 200}, -1), 0, 0);

  Stance heroine;
  heroine.x = 118, heroine.feet = 108, heroine.h = 80, heroine.dir = 1, heroine.kneel = true, heroine.lean = 0.05;
  heroine.front_upper = 0.9, heroine.front_lower = 2.5, heroine.back_upper = 0.7, heroine.back_lower = 2.3;
  img.Blit(Person(480, 120, HeroineLook(), heroine, Color{255, 200, 190}, 1), 0, 0);

  Stance hero;
  hero.x = 212, hero.feet = 110, hero.h = 98, hero.dir = 1, hero.lean = -0.12;
  hero.front_upper = 2.1, hero.front_lower = 2.0, hero.back_upper = -2.0, hero.back_lower = -1.9;
  hero.stride = 0.4;
  // Blitted last among the figures, so the hero covers the others where they overlap. The beam and
  // star are drawn over all three.
  img.Blit(Person(480, 120, HeroLook(), hero, Color{255, 214, 200}, 1), 0, 0);

  // From the prince's hand to the hero's chest.
  Beam(img, 392, 50, 226, 52, Color{255, 150, 170}, 4.0);
  ImpactStar(img, 222, 52, 24, Color{255, 228, 150});
  return img;
}

// The villa: the high commander's blow falls on the elder prince, who has
// thrown himself before the hero.
Image VillaBlow() {
  // The gradient covers the black fill completely; 70 stars from seed 21 go in the top 80 rows.
  Image img(480, 184, Color{0, 0, 0});
  VerticalGradient(img, 0, 0, 480, 184, Color{26, 34, 78}, Color{8, 10, 28});
  Rng rng(21);
  for (int i = 0; i < 70; i++) img.Set(rng.Int(0, 479), rng.Int(0, 80), Mix(Color{150, 160, 220}, Color{255, 255, 240}, rng.Uniform()));
  // The garden: a hedge and columns behind, the flagstones in front.
  Ridge(img, 128, 10, 0.05, 5, Color{14, 26, 36});
  // Four columns 140 pixels apart (x 30, 170, 310, 450), each with a wider capital and a lighter
  // stripe.
  for (int k = 0; k < 4; k++) {
    const int x = 30 + k * 140;
    FillRect(img, x, 70, 14, 90, Color{34, 40, 70});
    FillRect(img, x - 3, 66, 20, 6, Color{46, 54, 90});
    FillRect(img, x + 2, 72, 3, 86, Color{52, 60, 100});
  }
  FillRect(img, 0, 160, 480, 24, Color{20, 22, 44});
  for (int x = 0; x < 480; x += 36) FillRect(img, x, 160, 1, 24, Color{34, 38, 70});
  FillRect(img, 0, 160, 480, 1, Color{96, 116, 176});
  // Every pixel is already set here, so the streaks can fall anywhere in rows 8 to 156.
  SpeedLines(img, 8, 156, Color{120, 150, 230}, 9);

  Stance hero;
  hero.x = 98, hero.feet = 164, hero.h = 108, hero.dir = 1, hero.lean = -0.18;
  hero.front_upper = 1.35, hero.front_lower = 1.5, hero.back_upper = -0.6, hero.back_lower = -0.4;
  hero.stride = 0.35;
  img.Blit(Person(480, 184, HeroLook(), hero, Color{170, 190, 255}, 1), 0, 0);

  Stance prince;
  prince.x = 232, prince.feet = 166, prince.h = 118, prince.dir = 1, prince.lean = 0.08;
  prince.front_upper = 2.0, prince.front_lower = 1.9, prince.back_upper = -2.0, prince.back_lower = -1.9;
  prince.stride = 0.35, prince.cape_flow = 0.45;
  img.Blit(Person(480, 184, PrinceLook(), prince, Color{230, 236, 255}, 1), 0, 0);

  Look commander;
  commander.hair_style = "helmet";
  commander.armour = true;
  commander.metal = Color{88, 90, 112};
  commander.top = Color{60, 40, 60};
  commander.legs = Color{70, 72, 92};
  commander.boots = Color{40, 40, 56};
  commander.cape = true;
  commander.cape_color = Color{122, 20, 30};
  commander.plume = Color{200, 36, 44};
  commander.trim = Color{210, 170, 70};
  Stance strike;
  strike.x = 372, strike.feet = 168, strike.h = 148, strike.dir = -1, strike.lean = 0.22;
  strike.front_upper = 1.35, strike.front_lower = 1.05, strike.back_upper = -0.6, strike.back_lower = -0.2;
  strike.stride = 0.45, strike.sword = true, strike.sword_angle = 1.2, strike.cape_flow = 0.3;
  // The commander, the largest figure at h 148, is blitted last and faces left. His sword is at
  // 1.2 radians: forward and somewhat down.
  img.Blit(Person(480, 184, commander, strike, Color{255, 120, 120}, -1), 0, 0);

  // The stroke: a white arc falling onto the prince.
  for (double a = 0.25; a < 1.35; a += 0.003) {
    // The arc is part of an ellipse centred at (352, 176), 123.9 across and 118 tall. a = 0.25
    // lands near (232, 146) and a = 1.35 near (324, 60), and the 0.003 step keeps successive
    // points adjacent.
    const double r = 118;
    const int x = static_cast<int>(352 - std::cos(a) * r * 1.05), y = static_cast<int>(176 - std::sin(a) * r);
    // Each point paints 7 rows downward: 3 white, then 4 fading from red to dark.
    for (int w = 0; w < 7; w++) img.Set(x, y + w, w < 3 ? Color{255, 255, 255} : Mix(Color{220, 70, 80}, Color{80, 20, 40}, (w - 3) / 4.0));
  }
  ImpactStar(img, 246, 84, 30, Color{255, 130, 116});
  return img;
}

}  // namespace

// The font is loaded only for the title; the two story pictures carry no text.
void BuildPictures(const Paths& paths) {
  const Font font = LoadFont(paths.Source("art/font.txt"));
  WriteBmp(paths.Out("title.bmp"), Title(font), false);
  WriteBmp(paths.Out("data070.dat"), Capture(), true);
  WriteBmp(paths.Out("data071.dat"), VillaBlow(), false);
}
