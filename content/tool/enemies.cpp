// Builds enemy0.bmp .. enemy3.bmp: 60 enemy kinds, two 96 x 96 pictures
// each (standing, and the flinch picture shown when hit or acting), from
// the table in art/enemies.txt. Kind k is picture (k % 15) * 2 + f of sheet
// k / 15; kinds 45..48 are the party members' portraits.
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "noise.h"
#include "source_text.h"

namespace {

// The side of one picture. DrawEnemy's shrink also assumes it, using 48 as the centre column and
// 94 as the baseline.
constexpr int kPic = 96;
using Species = void (*)(Image&, const SourceLine&, int pose, uint32_t seed);

// Reads the named optional colour from the line, with the given fallback. Each species takes its
// colours through this call, so one species can serve many kinds.
Color C(const SourceLine& o, const char* name, Color fallback) { return o.OptColor(name, fallback); }

// An eye: white, iris, glint; squeezed shut (">" "<") in the flinch pose.
void Eye(Image& img, double x, double y, double r, Color iris, int pose, int side) {
  // In the flinch pose this draws two strokes that meet at a point right of the centre, at least
  // one pixel thick, instead of an open eye.
  if (pose == 1) {
    DrawLine(img, x - r, y - r * 0.7 * side, x + r * 0.6, y, Color{30, 20, 30}, std::max(1.0, r * 0.45));
    DrawLine(img, x + r * 0.6, y, x - r, y + r * 0.7 * side, Color{30, 20, 30}, std::max(1.0, r * 0.45));
    return;
  }
  // The open eye paints the white, then the iris offset down and to the right, the pupil, and a
  // glint up and to the left. The glint's radius never drops below 0.8, so even tiny eyes keep a
  // visible highlight.
  FillEllipse(img, x, y, r, r * 1.1, Color{250, 250, 245});
  FillEllipse(img, x + r * 0.15, y + r * 0.1, r * 0.62, r * 0.75, iris);
  FillEllipse(img, x + r * 0.2, y + r * 0.15, r * 0.3, r * 0.38, Color{24, 16, 30});
  FillEllipse(img, x - r * 0.2, y - r * 0.35, std::max(0.8, r * 0.22), std::max(0.8, r * 0.22), Color{255, 255, 255});
}

void GlowEye(Image& img, double x, double y, double r, Color glow, int pose) {
  if (pose == 1) {
    // In the flinch pose the eye becomes a two-pixel-wide horizontal stroke in the glow colour.
    DrawLine(img, x - r, y, x + r, y, glow, 2);
    return;
  }
  // Three nested ellipses: a halo in the glow colour dimmed by 0.6, the glow itself, and a
  // near-white core.
  FillEllipse(img, x, y, r * 1.3, r * 0.8, Scale(glow, 0.6));
  FillEllipse(img, x, y, r, r * 0.55, glow);
  FillEllipse(img, x, y, r * 0.4, r * 0.3, Color{255, 255, 240});
}

void Fangs(Image& img, double x0, double x1, double y, int n) {
  for (int i = 0; i < n; i++) {
    // Tooth centres sit at (i + 0.5) / n along the span. For x0 = 44, x1 = 52 and n = 2 they fall
    // at 46 and 50, and each tooth is a 4-wide triangle pointing 5 pixels down.
    const double x = x0 + (x1 - x0) * (i + 0.5) / n;
    FillPolygon(img, {{x - 2, y}, {x + 2, y}, {x, y + 5}}, Color{250, 250, 240});
  }
}

// --- species ----------------------------------------------------------------

void Slime(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(80, 200, 90)));
  const double squash = pose == 1 ? 1.12 : 1.0;
  // The flinch pose widens the body by 1.12 and divides its height by 1.12. Standing, h = 28 and
  // cy = 66, so the body spans rows 38 to 94; flinching, h is 25 and cy is 67.5.
  const double w = 34 * squash, h = 28 / squash, cy = 70 - h * 0.5 + 10;
  ShadedEllipse(img, 48, cy, w, h, r, 0.35);
  // The pointed tuft and the small ball are placed from cy - h, so they stay on the top of the
  // body in both poses.
  FillPolygon(img, {{48 - 8, cy - h + 4}, {48 + 4, cy - h + 4}, {48 + 2, cy - h - 8}}, r[2]);
  ShadedEllipse(img, 48, cy - h + 2, 9, 7, r, 0.4);
  FillEllipse(img, 33, cy - h * 0.45, 6, 4, r[4]);
  Eye(img, 38, cy - 4, 5.5, C(o, "eye", Rgb(40, 40, 60)), pose, 1);
  Eye(img, 58, cy - 4, 5.5, C(o, "eye", Rgb(40, 40, 60)), pose, -1);
  // Flinching opens a dark round mouth; standing shows a thin line in a darkened shadow tone.
  if (pose == 1) FillEllipse(img, 48, cy + 8, 6, 4, Rgb(60, 20, 40));
  else DrawLine(img, 43, cy + 8, 53, cy + 8, Scale(r[0], 0.8), 1.5);
  if (o.Has("crown")) {
    FillPolygon(img, {{36, cy - h + 2}, {60, cy - h + 2}, {62, cy - h - 10}, {54, cy - h - 4}, {48, cy - h - 12}, {42, cy - h - 4}, {34, cy - h - 10}}, Rgb(240, 200, 70));
  }
}

void Bat(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Color body = C(o, "body", Rgb(90, 70, 110));
  const Ramp r = MakeRamp(body);
  const Ramp wr = MakeRamp(C(o, "wing", Scale(body, 0.85)));
  // The flinch pose raises the wing tip 14 pixels; the lower wing points rise by only half or 0.4
  // of that, so the wing bends rather than shifts.
  const double lift = pose == 1 ? -14 : 0;
  // The loop runs once per side: side -1 builds the left wing and +1 mirrors it about column 48.
  for (int side = -1; side <= 1; side += 2) {
    std::vector<Point> wing = {{48.0 + side * 8, 44}, {48.0 + side * 44, 26 + lift}, {48.0 + side * 40, 48 + lift * 0.5},
                               {48.0 + side * 32, 44 + lift * 0.4}, {48.0 + side * 26, 58}, {48.0 + side * 18, 52}, {48.0 + side * 10, 60}};
    ShadedPolygon(img, wing, wr);
    // The bright stroke marks the leading edge, and the two darker strokes are ribs fanning from
    // one point.
    DrawLine(img, 48 + side * 8, 44, 48 + side * 44, 26 + lift, wr[4], 1.5);
    DrawLine(img, 48 + side * 40, 30 + lift * 0.8, 48 + side * 32, 44 + lift * 0.4, wr[1], 1.0);
    DrawLine(img, 48 + side * 40, 30 + lift * 0.8, 48 + side * 26, 58, wr[1], 1.0);
  }
  ShadedEllipse(img, 48, 50, 14, 16, r, 0.35);
  ShadedEllipse(img, 48, 34, 12, 10, r, 0.35);
  FillPolygon(img, {{38, 30}, {44, 27}, {37, 14}}, r[2]);
  FillPolygon(img, {{58, 30}, {52, 27}, {59, 14}}, r[2]);
  GlowEye(img, 43, 34, 3.2, C(o, "eye", Rgb(255, 80, 60)), pose);
  GlowEye(img, 53, 34, 3.2, C(o, "eye", Rgb(255, 80, 60)), pose);
  Fangs(img, 44, 52, 39, 2);
}

void Wolf(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Color fur = C(o, "body", Rgb(130, 130, 140));
  const Ramp r = MakeRamp(fur);
  const Ramp belly = MakeRamp(C(o, "belly", Mix(fur, Rgb(240, 236, 220), 0.5)));
  const double jaw = pose == 1 ? 6 : 0;
  // Tail, hind legs, body, fore legs, head: a wolf facing left.
  ShadedLimb(img, 74, 52, 90, 36, 5, 3, r);
  ShadedLimb(img, 68, 60, 72, 84, 6, 4, r);
  ShadedLimb(img, 62, 62, 60, 84, 5, 4, r);
  ShadedEllipse(img, 58, 56, 24, 15, r, 0.3);
  ShadedEllipse(img, 52, 64, 14, 7, belly, 0.4);
  ShadedLimb(img, 42, 62, 38, 86, 5, 4, r);
  ShadedLimb(img, 50, 62, 50, 86, 5, 4, r);
  ShadedEllipse(img, 32, 40, 14, 13, r, 0.3);
  ShadedPolygon(img, {{22, 38}, {10, 46 + jaw * 0.2}, {12, 50 + jaw * 0.3}, {26, 50}}, r);  // snout
  if (jaw > 0) ShadedPolygon(img, {{24, 50}, {12, 56}, {14, 58}, {28, 54}}, r), Fangs(img, 14, 24, 50, 3);
  FillEllipse(img, 11, 46, 2.5, 2, Rgb(30, 24, 30));
  FillPolygon(img, {{26, 30}, {32, 28}, {26, 16}}, r[2]);
  FillPolygon(img, {{36, 30}, {42, 30}, {40, 17}}, r[1]);
  GlowEye(img, 26, 38, 2.8, C(o, "eye", Rgb(250, 200, 60)), pose);
  // Three claw pixels, 2 apart, on row 87 under each of the three legs listed.
  for (double x : {36.0, 48.0, 52.0})
    for (int k = 0; k < 3; k++) img.Set(static_cast<int>(x) - 2 + k * 2, 87, Rgb(240, 236, 220));
  // The armour is a shaded blanket over the back with a gold strap across it.
  if (o.Has("armor")) {
    ShadedEllipse(img, 58, 48, 16, 8, MakeRamp(C(o, "armor", Rgb(150, 40, 40))), 0.4);
    FillRect(img, 44, 46, 30, 2, Rgb(220, 190, 80));
  }
}

// A standing humanoid from the knees up; used for soldiers, knights, mages,
// goblins, skeletons and the named foes.
void Humanoid(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Color skin = C(o, "skin", Rgb(240, 200, 160));
  const Color cloth = C(o, "body", Rgb(110, 110, 130));
  const Ramp sr = MakeRamp(skin), cr = MakeRamp(cloth);
  const std::string head = o.OptText("head", "human");
  const std::string weapon = o.OptText("weapon", "sword");
  const bool robe = o.Has("robe"), big = o.Has("big"), bones = head == "skull";
  // A big figure scales widths by 1.12. Its head row is 28 / 1.12 + 4 = 29, against 28 for a
  // normal figure.
  const double s = big ? 1.12 : 1.0;
  const double cx = 48, hy = 28 / s + (big ? 4 : 0);
  // The aura is a scatter of pixels inside an ellipse of radii 40 by 46 around (48, 52). The
  // chance of a pixel falls from 0.5 at the centre to 0 at the rim, and its colour darkens
  // outward. Hash01 is fixed per pixel, so both poses get the same scatter.
  if (o.Has("aura")) {
    const Color aura = C(o, "aura", Rgb(160, 60, 200));
    for (int y = 0; y < kPic; y++)
      for (int x = 0; x < kPic; x++) {
        const double d = std::hypot((x - cx) / 40.0, (y - 52) / 46.0);
        if (d < 1.0 && Hash01(x, y, 9) < (1 - d) * 0.5) img.Set(x, y, Mix(aura, Rgb(20, 10, 30), d));
      }
  }
  // The cape is painted first so the legs, body and arms cover it.
  if (o.Has("cape")) ShadedPolygon(img, {{cx - 20 * s, 40}, {cx + 20 * s, 40}, {cx + 34 * s, 94}, {cx - 34 * s, 94}}, MakeRamp(C(o, "cape", Rgb(140, 30, 40))));
  // Legs and body.
  const Ramp lr = MakeRamp(C(o, "legs", Scale(cloth, 0.7)));
  // A robe hides the legs. Skeletons draw their legs with the skin ramp, which serves as bone.
  if (!robe) {
    ShadedLimb(img, cx - 9 * s, 68, cx - 11 * s, 94, 7 * s, 6 * s, bones ? sr : lr);
    ShadedLimb(img, cx + 9 * s, 68, cx + 11 * s, 94, 7 * s, 6 * s, bones ? sr : lr);
  }
  if (robe) ShadedPolygon(img, {{cx - 16 * s, 44}, {cx + 16 * s, 44}, {cx + 26 * s, 95}, {cx - 26 * s, 95}}, cr);
  else if (bones) {
    // The ribs are four flat ellipses 5 pixels apart, each 1 narrower than the one above, over a
    // spine and a pelvis.
    for (int k = 0; k < 4; k++) ShadedEllipse(img, cx, 50 + k * 5, 14 - k, 2.2, sr, 0.4);
    ShadedLimb(img, cx, 44, cx, 70, 2.5, 2.5, sr);
    ShadedEllipse(img, cx, 70, 12, 5, sr, 0.4);
  } else {
    ShadedPolygon(img, {{cx - 18 * s, 42}, {cx + 18 * s, 42}, {cx + 15 * s, 72}, {cx - 15 * s, 72}}, cr);
  }
  if (o.Has("armor") && !bones) {
    const Ramp ar = MakeRamp(C(o, "armor", Rgb(170, 176, 190)));
    ShadedPolygon(img, {{cx - 15 * s, 43}, {cx + 15 * s, 43}, {cx + 12 * s, 66}, {cx - 12 * s, 66}}, ar);
    ShadedEllipse(img, cx - 19 * s, 45, 8 * s, 6, ar, 0.35);
    ShadedEllipse(img, cx + 19 * s, 45, 8 * s, 6, ar, 0.35);
    DrawLine(img, cx, 46, cx, 64, ar[1], 1.0);
  }
  // The belt appears only on a plain body, with neither robe nor bones.
  if (!robe && !bones) FillRect(img, static_cast<int>(cx - 15 * s), 66, static_cast<int>(30 * s), 4, C(o, "belt", Rgb(110, 70, 40)));
  // Arms: the weapon arm raised in the flinch/attack pose.
  const Ramp ar = bones ? sr : (o.Has("armor") ? MakeRamp(C(o, "armor", Rgb(170, 176, 190))) : cr);
  // Only the right arm rises, by 16 pixels in the flinch pose. Its hand stays at x = cx + 28 * s
  // (76 at normal size), so the weapon below moves with it.
  const double raise = pose == 1 ? -16 : 0;
  ShadedLimb(img, cx - 20 * s, 46, cx - 26 * s, 66, 5 * s, 4.5 * s, ar);
  ShadedLimb(img, cx + 20 * s, 46, cx + 28 * s, 64 + raise, 5 * s, 4.5 * s, ar);
  ShadedEllipse(img, cx - 26 * s, 68, 4.5, 4.5, sr, 0.4);
  const double hx = cx + 28 * s, hand_y = 66 + raise;
  // Weapon in the right hand (viewer's right).
  if (weapon == "sword") {
    const Ramp br = MakeRamp(C(o, "blade", Rgb(210, 216, 230)));
    ShadedPolygon(img, {{hx - 2.5, hand_y}, {hx + 2.5, hand_y}, {hx + 2.5, hand_y - 40}, {hx, hand_y - 46}, {hx - 2.5, hand_y - 40}}, br);
    FillRect(img, static_cast<int>(hx - 7), static_cast<int>(hand_y - 2), 14, 3, Rgb(220, 180, 70));
  } else if (weapon == "spear") {
    DrawLine(img, hx, hand_y + 28, hx, hand_y - 48, Rgb(130, 90, 50), 3);
    ShadedPolygon(img, {{hx - 4, hand_y - 46}, {hx + 4, hand_y - 46}, {hx, hand_y - 60}}, MakeRamp(Rgb(210, 216, 230)));
  } else if (weapon == "staff") {
    DrawLine(img, hx, hand_y + 28, hx, hand_y - 40, Rgb(110, 76, 46), 3);
    const Ramp orb = MakeRamp(C(o, "orb", Rgb(120, 220, 255)));
    ShadedEllipse(img, hx, hand_y - 44, 6, 6, orb, 0.5);
  } else if (weapon == "club") {
    ShadedLimb(img, hx, hand_y + 4, hx + 4, hand_y - 34, 3, 7, MakeRamp(Rgb(130, 90, 54)));
  } else if (weapon == "axe") {
    DrawLine(img, hx, hand_y + 20, hx, hand_y - 40, Rgb(120, 84, 50), 3);
    ShadedPolygon(img, {{hx, hand_y - 40}, {hx + 16, hand_y - 48}, {hx + 16, hand_y - 24}, {hx, hand_y - 30}}, MakeRamp(Rgb(190, 196, 210)));
  }
  // The hand is painted after the weapon, so it covers the grip.
  ShadedEllipse(img, hx, hand_y, 4.5, 4.5, bones ? sr : sr, 0.4);
  if (o.Has("shield")) {
    const Ramp shr = MakeRamp(C(o, "shield", Rgb(150, 40, 40)));
    // The shield hangs on the viewer's left, over the left arm, with an emblem disc at its centre.
    ShadedPolygon(img, {{cx - 38 * s, 48}, {cx - 16 * s, 48}, {cx - 16 * s, 70}, {cx - 27 * s, 82}, {cx - 38 * s, 70}}, shr);
    FillEllipse(img, cx - 27 * s, 62, 4, 5, C(o, "emblem", Rgb(230, 190, 70)));
  }
  // Head.
  const double hr = 14 * s;
  // A skull face has a jaw ellipse, dark sockets with small glowing eyes, and five tooth blocks
  // along the jaw.
  if (bones) {
    ShadedEllipse(img, cx, hy, hr, hr * 1.05, sr, 0.35);
    ShadedEllipse(img, cx, hy + hr * 0.75, hr * 0.6, hr * 0.4, sr, 0.35);
    FillEllipse(img, cx - 5, hy + 1, 4, 4.5, Rgb(30, 20, 30));
    FillEllipse(img, cx + 5, hy + 1, 4, 4.5, Rgb(30, 20, 30));
    GlowEye(img, cx - 5, hy + 1, 1.6, C(o, "eye", Rgb(255, 80, 60)), pose);
    GlowEye(img, cx + 5, hy + 1, 1.6, C(o, "eye", Rgb(255, 80, 60)), pose);
    for (int k = -2; k <= 2; k++) FillRect(img, static_cast<int>(cx + k * 3 - 1), static_cast<int>(hy + hr * 0.7), 2, 4, Rgb(250, 246, 230));
  } else {
    ShadedEllipse(img, cx, hy, hr, hr * 1.05, sr, 0.35);
    // Goblin ears are triangles sticking out past the head radius, with the right ear one shade
    // darker.
    if (head == "goblin") {
      FillPolygon(img, {{cx - hr, hy - 2}, {cx - hr - 12, hy - 10}, {cx - hr + 2, hy + 4}}, sr[2]);
      FillPolygon(img, {{cx + hr, hy - 2}, {cx + hr + 12, hy - 10}, {cx + hr - 2, hy + 4}}, sr[1]);
      Eye(img, cx - 5, hy, 3.5, C(o, "eye", Rgb(220, 40, 30)), pose, 1);
      Eye(img, cx + 5, hy, 3.5, C(o, "eye", Rgb(220, 40, 30)), pose, -1);
      FillEllipse(img, cx, hy + 8, 6, 2.5, Rgb(60, 20, 30));
      Fangs(img, cx - 5, cx + 5, hy + 6, 2);
    } else if (head == "hidden") {
      GlowEye(img, cx - 5, hy + 1, 2.6, C(o, "eye", Rgb(255, 230, 120)), pose);
      GlowEye(img, cx + 5, hy + 1, 2.6, C(o, "eye", Rgb(255, 230, 120)), pose);
    } else {
      Eye(img, cx - 5, hy + 1, 3, C(o, "eye", Rgb(60, 70, 120)), pose, 1);
      Eye(img, cx + 5, hy + 1, 3, C(o, "eye", Rgb(60, 70, 120)), pose, -1);
      DrawLine(img, cx - 3, hy + 9, cx + 3, hy + 9, Mix(skin, Rgb(120, 40, 40), 0.5), 1.2);
      DrawLine(img, cx - 9, hy - 5, cx - 2, hy - 3, Scale(C(o, "hair", Rgb(80, 50, 40)), 0.7), 1.5);
      DrawLine(img, cx + 9, hy - 5, cx + 2, hy - 3, Scale(C(o, "hair", Rgb(80, 50, 40)), 0.7), 1.5);
    }
    // Hair is painted after the face, so it lies over the brow. The default "none" adds nothing.
    const std::string hair = o.OptText("hair_style", "none");
    const Ramp hrmp = MakeRamp(C(o, "hair", Rgb(80, 50, 40)));
    if (hair == "spiky") {
      for (int k = -3; k <= 3; k++)
        ShadedPolygon(img, {{cx + k * 5 - 5, hy - 6}, {cx + k * 5 + 5, hy - 6}, {cx + k * 6.5, hy - hr - 9 + std::abs(k) * 2}}, hrmp);
      ShadedPolygon(img, {{cx - hr, hy - 4}, {cx + hr, hy - 4}, {cx + hr - 2, hy - hr + 2}, {cx - hr + 2, hy - hr + 2}}, hrmp);
    } else if (hair == "long" || hair == "short") {
      ShadedEllipse(img, cx, hy - hr * 0.45, hr + 1, hr * 0.65, hrmp, 0.4);
      if (hair == "long") {
        ShadedLimb(img, cx - hr + 1, hy - 2, cx - hr - 3, hy + 30, 4, 6, hrmp);
        ShadedLimb(img, cx + hr - 1, hy - 2, cx + hr + 3, hy + 30, 4, 6, hrmp);
      }
    }
    const std::string helm = o.OptText("helm", "none");
    // Any helm value other than "none" draws the dome and brim. Only "full" adds a face plate with
    // a dark visor slit and glowing eyes over the face.
    if (helm != "none") {
      const Ramp mr = MakeRamp(C(o, "helmcolor", Rgb(170, 176, 190)));
      ShadedEllipse(img, cx, hy - hr * 0.35, hr + 2, hr * 0.8, mr, 0.35);
      FillRect(img, static_cast<int>(cx - hr - 2), static_cast<int>(hy - 3), static_cast<int>(2 * hr + 4), 3, mr[1]);
      if (helm == "full") {
        ShadedPolygon(img, {{cx - hr - 1, hy - 2}, {cx + hr + 1, hy - 2}, {cx + hr - 2, hy + hr}, {cx - hr + 2, hy + hr}}, mr);
        FillRect(img, static_cast<int>(cx - hr + 3), static_cast<int>(hy), static_cast<int>(2 * hr - 6), 3, Rgb(24, 18, 30));
        GlowEye(img, cx - 5, hy + 1, 2, C(o, "eye", Rgb(255, 80, 60)), pose);
        GlowEye(img, cx + 5, hy + 1, 2, C(o, "eye", Rgb(255, 80, 60)), pose);
      }
      if (o.Has("plume")) ShadedLimb(img, cx, hy - hr - 2, cx - 10, hy - hr - 12, 3, 5, MakeRamp(C(o, "plume", Rgb(200, 40, 40))));
    }
    if (o.Has("hood")) {
      const Ramp hd = MakeRamp(C(o, "hood", Rgb(70, 50, 110)));
      // The hood fills a ring: pixels inside a circle of radius hr + 4 but outside the face
      // ellipse, which sits 3 pixels lower. The light value 0.6 - 0.3 dx - 0.3 dy makes the upper
      // left bright and the lower right dark.
      for (int y = static_cast<int>(hy - hr - 4); y < hy + hr; y++)
        for (int x = static_cast<int>(cx - hr - 4); x < cx + hr + 4; x++) {
          const double dx = (x - cx) / (hr + 4), dy = (y - hy) / (hr + 4);
          const double fx = (x - cx) / (hr * 0.7), fy = (y - hy - 3) / (hr * 0.8);
          if (dx * dx + dy * dy < 1 && fx * fx + fy * fy > 1) img.Set(x, y, RampAt(hd, 0.6 - dx * 0.3 - dy * 0.3));
        }
      FillPolygon(img, {{cx - 6, hy - hr - 2}, {cx + 6, hy - hr - 2}, {cx + 2, hy - hr - 12}}, hd[1]);
    }
    if (o.Has("crown")) {
      const Color gold = C(o, "crown", Rgb(240, 200, 70));
      FillPolygon(img, {{cx - 10, hy - hr + 2}, {cx + 10, hy - hr + 2}, {cx + 11, hy - hr - 8}, {cx + 5, hy - hr - 3}, {cx, hy - hr - 10}, {cx - 5, hy - hr - 3}, {cx - 11, hy - hr - 8}}, gold);
    }
    if (o.Has("horns")) {
      const Ramp hn = MakeRamp(Rgb(230, 220, 196));
      ShadedPolygon(img, {{cx - 8, hy - hr + 4}, {cx - 2, hy - hr + 2}, {cx - 16, hy - hr - 14}}, hn);
      ShadedPolygon(img, {{cx + 8, hy - hr + 4}, {cx + 2, hy - hr + 2}, {cx + 16, hy - hr - 14}}, hn);
    }
  }
}

void Golem(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  // Unlike most species, this one uses the seed. Both poses of a kind get the same seed, so the
  // cracks and moss match between the two pictures.
  const Ramp r = MakeRamp(C(o, "body", Rgb(140, 130, 120)));
  const double raise = pose == 1 ? -12 : 0;
  ShadedPolygon(img, {{30, 62}, {44, 62}, {44, 94}, {28, 94}}, r);
  ShadedPolygon(img, {{52, 62}, {66, 62}, {68, 94}, {52, 94}}, r);
  ShadedPolygon(img, {{22, 30}, {74, 30}, {70, 68}, {26, 68}}, r);
  // The flinch pose lifts only the outer corners of the arm slabs, by 12 pixels.
  ShadedPolygon(img, {{8, 34 + raise}, {24, 30}, {24, 70}, {6, 74 + raise}}, r);
  ShadedPolygon(img, {{72, 30}, {88, 34 + raise}, {90, 74 + raise}, {72, 70}}, r);
  ShadedPolygon(img, {{36, 8}, {60, 8}, {62, 32}, {34, 32}}, r);
  Rng rng(seed);
  for (int i = 0; i < 8; i++) {
    const double x = rng.Range(26, 70), y = rng.Range(34, 64);
    DrawLine(img, x, y, x + rng.Range(-6, 6), y + rng.Range(3, 8), r[0], 1.0);
  }
  // Moss draws from the same Rng after the cracks, so adding moss leaves the cracks unchanged.
  if (o.Has("moss"))
    for (int i = 0; i < 40; i++) img.Set(rng.Int(22, 74), rng.Int(28, 36), C(o, "moss", Rgb(90, 150, 70)));
  GlowEye(img, 42, 20, 3.5, C(o, "eye", Rgb(120, 230, 255)), pose);
  GlowEye(img, 54, 20, 3.5, C(o, "eye", Rgb(120, 230, 255)), pose);
  // The chest core reuses the eye colour.
  FillEllipse(img, 48, 46, 5, 5, C(o, "eye", Rgb(120, 230, 255)));
}

void Plant(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp leaf = MakeRamp(C(o, "leaf", Rgb(70, 150, 60)));
  const Ramp petal = MakeRamp(C(o, "body", Rgb(220, 80, 120)));
  ShadedLimb(img, 48, 92, 48, 50, 5, 4, leaf);
  ShadedPolygon(img, {{48, 76}, {20, 66}, {14, 80}, {34, 86}}, leaf);
  ShadedPolygon(img, {{48, 80}, {78, 68}, {84, 84}, {62, 88}}, leaf);
  // Both leaf arms rise 10 pixels at the tip in the flinch pose.
  ShadedLimb(img, 30, 62, 14, 50 - (pose == 1 ? 10 : 0), 3, 2, leaf);
  ShadedLimb(img, 66, 62, 82, 50 - (pose == 1 ? 10 : 0), 3, 2, leaf);
  for (int k = 0; k < 6; k++) {
    const double a = k * M_PI / 3 + 0.3;
    ShadedEllipse(img, 48 + std::cos(a) * 18, 38 + std::sin(a) * 16, 12, 10, petal, 0.35);
  }
  // The mouth's half-height grows from 8 to 12 when flinching. The fangs hang from its top edge at
  // row 40 - open, and the tongue points up from its bottom edge.
  const double open = pose == 1 ? 12 : 8;
  FillEllipse(img, 48, 40, 14, open, Rgb(60, 16, 30));
  Fangs(img, 38, 58, 40 - open, 4);
  FillPolygon(img, {{40, 40 + open}, {56, 40 + open}, {48, 34 + open}}, Rgb(250, 250, 240));
  GlowEye(img, 42, 24, 2.5, C(o, "eye", Rgb(255, 240, 100)), pose);
  GlowEye(img, 54, 24, 2.5, C(o, "eye", Rgb(255, 240, 100)), pose);
}

void Snake(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(90, 160, 70)));
  const Ramp belly = MakeRamp(C(o, "belly", Rgb(230, 210, 140)));
  ShadedEllipse(img, 48, 80, 34, 12, r, 0.35);
  ShadedEllipse(img, 48, 72, 24, 9, r, 0.35);
  const double lean = pose == 1 ? 6 : 0;
  // Eleven neck ellipses follow a sine curve from row 70 up to row 24. Each narrows with t and
  // leans right by up to 6 pixels at the top in the flinch pose.
  for (int i = 0; i <= 10; i++) {
    const double t = i / 10.0;
    const double x = 48 + std::sin(t * 3.0) * 10 + lean * t, y = 70 - t * 46;
    ShadedEllipse(img, x, y, 9 - t * 2, 7, r, 0.35);
    FillEllipse(img, x - 2, y + 1, 4 - t, 3, belly[2]);
  }
  // The head sits at the t = 1 point of the same curve: x = 48 + sin(3) * 10 + lean, about 49.4
  // standing.
  const double hx = 48 + std::sin(3.0) * 10 + lean, hy = 22;
  if (o.Has("hood")) ShadedEllipse(img, hx, hy + 8, 16, 12, r, 0.3), FillEllipse(img, hx, hy + 10, 7, 6, belly[2]);
  ShadedEllipse(img, hx, hy, 11, 8, r, 0.35);
  GlowEye(img, hx - 5, hy - 2, 2.4, C(o, "eye", Rgb(250, 220, 40)), pose);
  GlowEye(img, hx + 5, hy - 2, 2.4, C(o, "eye", Rgb(250, 220, 40)), pose);
  DrawLine(img, hx, hy + 7, hx, hy + 14, Rgb(220, 40, 60), 1.2);
  DrawLine(img, hx, hy + 14, hx - 3, hy + 17, Rgb(220, 40, 60), 1.0);
  DrawLine(img, hx, hy + 14, hx + 3, hy + 17, Rgb(220, 40, 60), 1.0);
  // A row of 16 dark scale dots zigzags 2 pixels across the coil.
  for (int i = 0; i < 16; i++) img.Set(24 + i * 3, 78 + (i % 2) * 2, r[0]);
}

void Mushroom(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  Rng rng(seed);
  const Ramp cap = MakeRamp(C(o, "body", Rgb(200, 60, 60)));
  const Ramp stem = MakeRamp(C(o, "stem", Rgb(236, 224, 196)));
  const double hop = pose == 1 ? -4 : 0;
  ShadedLimb(img, 38, 76, 34, 92, 5, 5, stem);
  ShadedLimb(img, 58, 76, 62, 92, 5, 5, stem);
  ShadedEllipse(img, 48, 62, 20, 22, stem, 0.35);
  // The cap: the upper half of a wide dome, with a shaded rim.
  Image dome(kPic, kPic);
  // The cap dome is painted into its own image, and only rows above 40 + hop are copied across.
  // This cuts the dome to a flat-bottomed upper half without harming the body below. The flinch
  // pose lifts the cap by 4.
  ShadedEllipse(dome, 48, 40 + hop, 42, 32, cap, 0.35);
  for (int y = 0; y < 40 + hop; y++)
    for (int x = 0; x < kPic; x++)
      if (dome.Solid(x, y)) img.Set(x, y, dome.Get(x, y));
  FillEllipse(img, 48, 40 + hop, 40, 4, Scale(cap[1], 0.9));
  // Six spots with random centres and sizes from the seeded Rng; both poses use the same seed, so
  // the spots match.
  for (int i = 0; i < 6; i++) FillEllipse(img, rng.Range(22, 74), rng.Range(18, 32) + hop, rng.Range(3, 5), rng.Range(2.5, 4), Rgb(250, 246, 236));
  Eye(img, 41, 58, 3.5, C(o, "eye", Rgb(40, 40, 60)), pose, 1);
  Eye(img, 55, 58, 3.5, C(o, "eye", Rgb(40, 40, 60)), pose, -1);
  FillEllipse(img, 48, 68, 3, 2, Rgb(90, 30, 40));
}

void Spider(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(80, 70, 90)));
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 4; k++) {
      // Four legs per side, each built from two segments joined at a knee. The knees rise 8 pixels
      // in the flinch pose, and each later leg reaches further out and lower.
      const double ky = 46 + k * 6, knee_x = 48 + side * (26 + k * 3), knee_y = 28 + k * 8 - (pose == 1 ? 8 : 0);
      ShadedLimb(img, 48 + side * 10, ky, knee_x, knee_y, 2.5, 2, r);
      ShadedLimb(img, knee_x, knee_y, 48 + side * (34 + k * 4), 84 + k * 2, 2, 1.5, r);
    }
  ShadedEllipse(img, 48, 62, 20, 18, r, 0.3);
  FillPolygon(img, {{48, 54}, {56, 62}, {48, 72}, {40, 62}}, C(o, "mark", Rgb(220, 50, 50)));
  ShadedEllipse(img, 48, 42, 12, 10, r, 0.35);
  // Four eyes 4 pixels apart; the middle two sit 2 pixels higher.
  for (int k = 0; k < 4; k++) GlowEye(img, 42 + k * 4, 40 - (k == 1 || k == 2 ? 2 : 0), 1.6, C(o, "eye", Rgb(255, 60, 60)), pose);
  Fangs(img, 44, 52, 49, 2);
}

void Ghost(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(200, 210, 240)));
  std::vector<Point> body = {{28, 40}};
  // The hem points alternate 4 below and 6 above row 86. The flinch pose moves each point 3 pixels
  // toward the middle, which shallows the waves. The polygon runs from (28, 40) down along the hem
  // and back up to (68, 40).
  for (int k = 0; k <= 6; k++) body.push_back({28 + k * 6.67, 86.0 + (k % 2 ? -6 : 4) + (pose == 1 ? (k % 2 ? 3 : -3) : 0)});
  body.push_back({68, 40});
  ShadedPolygon(img, body, r);
  ShadedEllipse(img, 48, 38, 22, 22, r, 0.35);
  // Both arm tips rise 12 pixels in the flinch pose.
  ShadedLimb(img, 28, 50, 14, 60 - (pose == 1 ? 12 : 0), 5, 3, r);
  ShadedLimb(img, 68, 50, 82, 60 - (pose == 1 ? 12 : 0), 5, 3, r);
  FillEllipse(img, 40, 36, 4.5, 6, Rgb(30, 24, 50));
  FillEllipse(img, 56, 36, 4.5, 6, Rgb(30, 24, 50));
  GlowEye(img, 40, 37, 1.6, C(o, "eye", Rgb(140, 230, 255)), pose);
  GlowEye(img, 56, 37, 1.6, C(o, "eye", Rgb(140, 230, 255)), pose);
  FillEllipse(img, 48, 50, 5, pose == 1 ? 6 : 4, Rgb(30, 24, 50));
}

void FloatingEye(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(190, 120, 160)));
  for (int k = 0; k < 5; k++) {
    const double x = 30 + k * 9;
    // Five tentacles, their tips swayed by sin(k * 1.7) * 8. They pull up 8 pixels in the flinch
    // pose.
    ShadedLimb(img, x, 60, x + std::sin(k * 1.7) * 8, 92 - (pose == 1 ? 8 : 0), 3.5, 1.5, r);
  }
  for (int side = -1; side <= 1; side += 2)
    ShadedPolygon(img, {{48.0 + side * 18, 36}, {48.0 + side * 44, 18.0 - (pose == 1 ? 10 : 0)}, {48.0 + side * 40, 46}, {48.0 + side * 22, 52}}, MakeRamp(Scale(C(o, "body", Rgb(190, 120, 160)), 0.8)));
  ShadedEllipse(img, 48, 44, 24, 24, r, 0.35);
  FillEllipse(img, 48, 44, 16, 15, Rgb(250, 246, 240));
  // Six veins are drawn at angles of 0 to 5 radians, running from near the rim of the white
  // inward.
  for (int k = 0; k < 6; k++) DrawLine(img, 48 + std::cos(k) * 15, 44 + std::sin(k) * 14, 48 + std::cos(k) * 9, 44 + std::sin(k) * 8, Rgb(220, 90, 90), 1.0);
  // In the flinch pose a lid bar covers the eye.
  if (pose == 1) {
    FillRect(img, 32, 42, 32, 4, r[1]);
  } else {
    FillEllipse(img, 48, 44, 8, 9, C(o, "eye", Rgb(230, 160, 40)));
    FillEllipse(img, 48, 44, 3, 6, Rgb(24, 16, 30));
    FillEllipse(img, 45, 40, 2, 2, Rgb(255, 255, 255));
  }
}

void Bird(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(70, 70, 90)));
  const double lift = pose == 1 ? -16 : 0;
  for (int side = -1; side <= 1; side += 2) {
    std::vector<Point> wing = {{48.0 + side * 10, 42}};
    // Five feather points step 9 pixels down and 5 inward from the tip. The flinch pose raises all
    // of them by 16.
    for (int k = 0; k < 5; k++) wing.push_back({48.0 + side * (46 - k * 5), 20.0 + lift + k * 9});
    wing.push_back({48.0 + side * 12, 62});
    ShadedPolygon(img, wing, r);
    for (int k = 0; k < 4; k++) DrawLine(img, 48 + side * 14, 46, 48 + side * (42 - k * 5), 26 + lift + k * 9, r[1], 1.0);
  }
  ShadedEllipse(img, 48, 52, 14, 20, r, 0.35);
  ShadedPolygon(img, {{40, 68}, {56, 68}, {60, 90}, {48, 84}, {36, 90}}, r);
  ShadedEllipse(img, 48, 30, 11, 10, r, 0.35);
  ShadedPolygon(img, {{44, 32}, {52, 32}, {48, 44}}, MakeRamp(C(o, "beak", Rgb(240, 190, 60))));
  GlowEye(img, 43, 28, 2.5, C(o, "eye", Rgb(255, 220, 60)), pose);
  GlowEye(img, 53, 28, 2.5, C(o, "eye", Rgb(255, 220, 60)), pose);
  DrawLine(img, 42, 70, 40, 80, Rgb(240, 190, 60), 2);
  DrawLine(img, 54, 70, 56, 80, Rgb(240, 190, 60), 2);
  // A woman's face and hair are painted over the bird's head, with her own eyes.
  if (o.Has("woman")) {
    ShadedEllipse(img, 48, 30, 11, 12, MakeRamp(C(o, "skin", Rgb(240, 200, 170))), 0.35);
    ShadedEllipse(img, 48, 22, 12, 7, MakeRamp(C(o, "hair", Rgb(200, 80, 60))), 0.4);
    Eye(img, 44, 31, 2.4, Rgb(200, 40, 40), pose, 1);
    Eye(img, 52, 31, 2.4, Rgb(200, 40, 40), pose, -1);
  }
}

void Beetle(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Ramp r = MakeRamp(C(o, "body", Rgb(60, 110, 170)));
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 3; k++) ShadedLimb(img, 48 + side * 14, 56 + k * 8, 48 + side * 34, 72 + k * 8, 2.5, 2, r);
  ShadedEllipse(img, 48, 60, 26, 24, r, 0.3);
  DrawLine(img, 48, 40, 48, 84, r[0], 1.5);
  ShadedEllipse(img, 48, 34, 14, 10, r, 0.35);
  // The horn is two limbs. Its bend point moves 8 pixels right in the flinch pose, so the horn
  // swings.
  ShadedLimb(img, 48, 28, 48 + (pose == 1 ? 8 : 0), 6, 4, 2, r);
  ShadedLimb(img, 48 + (pose == 1 ? 8 : 0), 8, 40, 4, 2, 1.5, r);
  GlowEye(img, 40, 34, 2.5, C(o, "eye", Rgb(255, 230, 80)), pose);
  GlowEye(img, 56, 34, 2.5, C(o, "eye", Rgb(255, 230, 80)), pose);
}

void Dragon(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Color body = C(o, "body", Rgb(70, 150, 80));
  const Ramp r = MakeRamp(body);
  const Ramp wr = MakeRamp(C(o, "wing", Scale(body, 0.75)));
  const Ramp belly = MakeRamp(C(o, "belly", Rgb(236, 210, 140)));
  const double lift = pose == 1 ? -8 : 0;
  for (int side = -1; side <= 1; side += 2) {
    ShadedPolygon(img, {{48.0 + side * 12, 44}, {48.0 + side * 46, 6 + lift}, {48.0 + side * 44, 40}, {48.0 + side * 34, 36}, {48.0 + side * 30, 58}, {48.0 + side * 18, 58}}, wr);
    DrawLine(img, 48 + side * 12, 44, 48 + side * 46, 6 + lift, wr[4], 1.5);
  }
  // The tail is drawn before the body so the body overlaps its root.
  ShadedLimb(img, 62, 80, 90, 90, 6, 3, r);
  ShadedEllipse(img, 48, 66, 20, 22, r, 0.3);
  ShadedEllipse(img, 48, 70, 11, 16, belly, 0.4);
  for (int y = 58; y < 86; y += 4) DrawLine(img, 39, y, 57, y, belly[1], 1.0);
  ShadedLimb(img, 34, 84, 30, 94, 6, 5, r);
  ShadedLimb(img, 62, 84, 66, 94, 6, 5, r);
  ShadedLimb(img, 48, 50, 48, 30, 8, 7, r);
  ShadedEllipse(img, 48, 24, 14, 11, r, 0.3);
  ShadedPolygon(img, {{40, 26}, {56, 26}, {54, 40.0 + (pose == 1 ? 4 : 0)}, {42, 40.0 + (pose == 1 ? 4 : 0)}}, r);
  if (pose == 1) FillRect(img, 43, 36, 10, 5, Rgb(140, 30, 30)), Fangs(img, 43, 53, 35, 3);
  FillPolygon(img, {{38, 18}, {42, 16}, {32, 2}}, Rgb(236, 226, 200));
  FillPolygon(img, {{58, 18}, {54, 16}, {64, 2}}, Rgb(236, 226, 200));
  GlowEye(img, 42, 22, 2.8, C(o, "eye", Rgb(255, 220, 60)), pose);
  GlowEye(img, 54, 22, 2.8, C(o, "eye", Rgb(255, 220, 60)), pose);
  FillEllipse(img, 45, 37, 1.2, 1, Rgb(30, 20, 30));
  FillEllipse(img, 51, 37, 1.2, 1, Rgb(30, 20, 30));
}

// A bust of a party member, for the status pages and their shadows.
void Portrait(Image& img, const SourceLine& o, int pose, uint32_t seed) {
  (void)seed;
  const Color skin = C(o, "skin", Rgb(244, 206, 168));
  const Ramp sr = MakeRamp(skin);
  const Ramp cr = MakeRamp(C(o, "body", Rgb(60, 100, 200)));
  const Ramp hr = MakeRamp(C(o, "hair", Rgb(110, 70, 44)));
  // Only "spiky", "long", "hood" and "wizard" draw hair in the branches below. The default
  // "short", like any other value, adds no hair.
  const std::string style = o.OptText("hair_style", "short");
  // Shoulders and chest.
  ShadedPolygon(img, {{14, 96}, {20, 74}, {34, 66}, {62, 66}, {76, 74}, {82, 96}}, cr);
  const Color trim = C(o, "trim", Rgb(240, 234, 214));
  FillPolygon(img, {{40, 66}, {56, 66}, {48, 78}}, trim);
  // Long hair hangs behind the head, so it is painted before the neck and face cover it.
  if (style == "long") {
    ShadedPolygon(img, {{22, 30}, {74, 30}, {80, 86}, {16, 86}}, hr);
  }
  ShadedLimb(img, 48, 58, 48, 68, 6, 6, sr);
  // Face.
  ShadedEllipse(img, 48, 42, 21, 23, sr, 0.45);
  const Color iris = C(o, "eye", Rgb(60, 80, 150));
  // In the flinch pose each eye is a closed line. Open, it is built from rectangles: a dark lash
  // line, the white, the iris, a darker pupil, a glint pixel, and a brow line in a darkened hair
  // colour.
  auto eye = [&](double x, bool left) {
    if (pose == 1) {
      DrawLine(img, x - 4, 44, x + 4, 44, Rgb(40, 28, 40), 1.6);
      return;
    }
    FillRect(img, static_cast<int>(x - 4), 40, 9, 2, Rgb(40, 28, 40));
    FillRect(img, static_cast<int>(x - 3), 42, 7, 6, Rgb(250, 250, 246));
    FillRect(img, static_cast<int>(x - 2), 42, 5, 6, iris);
    FillRect(img, static_cast<int>(x - 1), 43, 3, 4, Scale(iris, 0.55));
    img.Set(static_cast<int>(x + (left ? 1 : 1)), 43, Rgb(255, 255, 255));
    DrawLine(img, x - 4, 36, x + 4, 35 + (left ? 1 : 0) * 0, Scale(C(o, "hair", Rgb(110, 70, 44)), 0.8), 1.2);
  };
  eye(39, true);
  eye(57, false);
  FillRect(img, 47, 51, 2, 2, Scale(skin, 0.8));
  DrawLine(img, 44, 57, 52, 57, Mix(skin, Rgb(150, 50, 60), 0.5), 1.2);
  if (o.Has("blush")) FillEllipse(img, 33, 51, 3, 1.5, Mix(skin, Rgb(240, 110, 120), 0.5)), FillEllipse(img, 63, 51, 3, 1.5, Mix(skin, Rgb(240, 110, 120), 0.5));
  if (o.Has("beard")) {
    const Ramp br = MakeRamp(C(o, "beard", Rgb(220, 220, 226)));
    ShadedEllipse(img, 48, 62, 17, 14, br, 0.4);
    ShadedEllipse(img, 48, 54, 12, 3, br, 0.4);
    FillRect(img, 45, 58, 6, 2, Rgb(120, 60, 60));
  }
  // Hair over the brow.
  if (style == "spiky") {
    ShadedEllipse(img, 48, 26, 24, 14, hr, 0.4);
    for (int k = -3; k <= 3; k++) ShadedPolygon(img, {{48 + k * 7 - 6.0, 24}, {48 + k * 7 + 6.0, 24}, {48 + k * 9.0, 4 + std::abs(k) * 3.0}}, hr);
    for (int k = -2; k <= 2; k++) ShadedPolygon(img, {{48 + k * 8 - 5.0, 26}, {48 + k * 8 + 5.0, 26}, {48 + k * 8 + 2.0, 38}}, hr);
  } else if (style == "long") {
    ShadedEllipse(img, 48, 28, 24, 16, hr, 0.4);
    ShadedPolygon(img, {{26, 30}, {40, 30}, {30, 52}}, hr);
    ShadedPolygon(img, {{56, 30}, {70, 30}, {66, 52}}, hr);
    for (int k = -2; k <= 2; k++) ShadedPolygon(img, {{48 + k * 7 - 5.0, 28}, {48 + k * 7 + 5.0, 28}, {48 + k * 7 + 1.0, 37}}, hr);
  } else if (style == "hood") {
    const Ramp hd = MakeRamp(C(o, "hood", Rgb(60, 120, 74)));
    for (int y = 10; y < 96; y++)
      for (int x = 0; x < 96; x++) {
        const double dx = (x - 48) / 30.0, dy = (y - 42) / 34.0;
        const double fx = (x - 48) / 19.0, fy = (y - 46) / 22.0;
        if (dx * dx + dy * dy < 1 && fx * fx + fy * fy > 1 && y < 70) img.Set(x, y, RampAt(hd, 0.65 - dx * 0.35 - dy * 0.25));
      }
    for (int k = -2; k <= 2; k++) ShadedPolygon(img, {{48 + k * 6 - 4.0, 28}, {48 + k * 6 + 4.0, 28}, {48 + k * 6 + 1.0, 36}}, hr);
  } else if (style == "wizard") {
    const Ramp hat = MakeRamp(C(o, "hood", Rgb(90, 58, 154)));
    ShadedEllipse(img, 48, 24, 36, 7, hat, 0.4);
    // The hat's point reaches above row 0.
    ShadedPolygon(img, {{28, 22}, {68, 22}, {60, -4}, {50, -8}}, hat);
    FillRect(img, 30, 17, 36, 4, C(o, "trim", Rgb(224, 192, 80)));
  }
  if (o.Has("crown")) {
    FillPolygon(img, {{36, 18}, {60, 18}, {62, 8}, {55, 13}, {48, 5}, {41, 13}, {34, 8}}, C(o, "crown", Rgb(232, 236, 248)));
    FillEllipse(img, 48, 14, 2, 2, Rgb(230, 80, 120));
  }
  // Every flinch picture of a portrait takes this path, whether or not the line has "shadow".
  // Brightness is l = (3r + 6g + b) / 10 and sets the mix weight l / 255 * 0.8: white gives 0.8,
  // toward the light violet, and black stays at the dark violet.
  if (o.Has("shadow") || pose == 1) {
    // The party's shadows fight with these busts: the standing picture is the
    // member's own likeness, and the second picture, shown while a shadow
    // acts or is struck, the same bust in dark violet with glowing eyes.
    for (int y = 0; y < kPic; y++)
      for (int x = 0; x < kPic; x++)
        if (img.Solid(x, y)) {
          const Color c = img.Get(x, y);
          const int l = (c.r * 3 + c.g * 6 + c.b) / 10;
          img.Set(x, y, Mix(Rgb(30, 16, 50), Rgb(150, 110, 200), l / 255.0 * 0.8));
        }
    GlowEye(img, 39, 44, 3, Rgb(255, 60, 90), pose);
    GlowEye(img, 57, 44, 3, Rgb(255, 60, 90), pose);
  }
}

const std::map<std::string, Species>& SpeciesTable() {
  // The table is built once, on first use. It maps the line's second word to the function that
  // draws that species.
  static const std::map<std::string, Species> table = {
      {"slime", Slime},   {"bat", Bat},         {"wolf", Wolf},       {"humanoid", Humanoid}, {"golem", Golem},
      {"plant", Plant},   {"snake", Snake},     {"mushroom", Mushroom}, {"spider", Spider}, {"ghost", Ghost},
      {"eye", FloatingEye}, {"bird", Bird},     {"beetle", Beetle},   {"dragon", Dragon},     {"portrait", Portrait},
  };
  return table;
}

}  // namespace

// Draws one picture of a kind (pose 0 standing, 1 the flinch picture).
Image DrawEnemy(const SourceLine& line, int pose, uint32_t seed) {
  // Control passes in this order: the species draws, SoftOutline adds the rim, the flinch picture
  // is pulled toward white, and last the picture may shrink. An unknown species word throws before
  // anything is drawn.
  auto it = SpeciesTable().find(line.Word(1));
  if (it == SpeciesTable().end()) throw std::runtime_error("unknown species " + line.Word(1));
  Image img(kPic, kPic);
  it->second(img, line, pose, seed);
  SoftOutline(img, 0.3);
  // Portraits are left out of the flash, since their flinch picture is already recoloured as a
  // shadow.
  if (pose == 1 && line.Word(1) != "portrait") {
    // The flinch picture flashes: every colour pulled toward a hot white.
    for (int y = 0; y < kPic; y++)
      for (int x = 0; x < kPic; x++)
        if (img.Solid(x, y)) img.Set(x, y, Mix(img.Get(x, y), Rgb(255, 236, 220), 0.3));
  }
  const double scale = line.Opt("scale", 1.0);
  if (scale != 1.0) {
    // Smaller kinds: shrink about the bottom centre, nearest neighbour.
    Image out(kPic, kPic);
    for (int y = 0; y < kPic; y++)
      for (int x = 0; x < kPic; x++) {
        // Each output pixel samples the source by inverse mapping about column 48 and row 94. With
        // scale 0.5, output x = 24 reads 48 + (24.5 - 48) / 0.5 = 1, so the full width lands in
        // columns 24 to 71 and the figure stays standing on the baseline.
        const double sx = 48 + (x + 0.5 - 48) / scale, sy = 94 + (y + 0.5 - 94) / scale;
        const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
        // Only solid source pixels are copied; the rest of the new image stays untouched.
        if (img.Solid(ix, iy)) out.Set(x, y, img.Get(ix, iy));
      }
    return out;
  }
  return img;
}

void BuildEnemies(const Paths& paths) {
  // Word 0 of each line is the kind number and word 1 the species; both are checked here, before
  // any drawing.
  const SourceFile src = ReadSource(paths.Source("art/enemies.txt"));
  std::map<int, SourceLine> kinds;
  for (const SourceLine& line : src.lines) {
    const int kind = line.Int(0);
    if (kind < 0 || kind >= 60) SourceError(src, line.number, "enemy kind out of range");
    if (!SpeciesTable().count(line.Word(1))) SourceError(src, line.number, "unknown species " + line.Word(1));
    // A later line with the same kind replaces the earlier one.
    kinds[kind] = line;
  }
  for (int sheet = 0; sheet < 4; sheet++) {
    // Each sheet is 6 by 5 cells of 96 pixels, which holds the 30 pictures of 15 kinds.
    Image out(6 * kPic, 5 * kPic);
    for (int k = 0; k < 15; k++) {
      const int kind = sheet * 15 + k;
      auto it = kinds.find(kind);
      // Each of the kinds 0 to 59 must have a line; a missing kind is reported with line number 0.
      if (it == kinds.end()) SourceError(src, 0, "no enemy kind " + std::to_string(kind));
      for (int pose = 0; pose < 2; pose++) {
        const int j = k * 2 + pose;
        // Cell j = k * 2 + pose is placed at column j % 6 and row j / 6. For kind 22 standing,
        // that is sheet 1, k = 7, j = 14, at pixel (192, 192). Both poses share the seed
        // Hash(kind, 31).
        out.Blit(DrawEnemy(it->second, pose, Hash(kind, 31)), (j % 6) * kPic, (j / 6) * kPic);
      }
    }
    WriteBmp(paths.Out("enemy" + std::to_string(sheet) + ".bmp"), out, true);
  }
}
