// Builds char1.bmp and char2.bmp: 24 walking characters drawn by a small
// parametric body builder from the table in art/characters.txt. Each
// character has four facings (up, right, down, left = mirrored right) and
// three walking frames (-1, 0, 1), 32 x 48 each.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "bmp_writer.h"
#include "builders.h"
#include "draw.h"
#include "source_text.h"

namespace {

// Every frame is 32 by 48 pixels; the sheet size and blit offsets in BuildCharacters are multiples
// of these.
constexpr int kFrameW = 32, kFrameH = 48;

// Appearance of one character, filled by ParseSpec. The drawing functions compare the string
// fields against fixed names, and a value none of them names gets the default handling. The
// exception is held, where any unknown name draws a staff with an orb.
struct CharSpec {
  std::string build = "normal", outfit = "tunic", hair_style = "short", held = "none", pose = "stand";
  std::string sleeves = "long";
  Color skin{244, 200, 160}, hair{90, 58, 40}, eyes{50, 60, 110}, top{60, 100, 200}, trim{230, 224, 200};
  Color legs{90, 74, 60}, boots{110, 70, 40}, belt{150, 110, 60}, hat{80, 60, 140}, cape{160, 30, 40};
  Color beard{200, 200, 200}, metal{190, 196, 210}, orb{120, 220, 255};
  // These switches are set only by the presence of a key in the source line, not by its value.
  bool cape_on = false, beard_on = false, blush = false, crown = false;
  Color crown_color{240, 200, 70};
};

// Geometry of one body build, in frame pixels; the axis of the body lies
// between columns 15 and 16.
struct Geo {
  double hy = 17, hrx = 8, hry = 8;  // head centre row and radii
  int torso_top = 25, torso_bottom = 35, torso_half = 6;
  int leg_top = 36, foot = 44;
};

// Starts from the normal build and adjusts it: small lowers the head centre to row 23 and shrinks
// the torso, while large only widens it. Kneel then shifts head and torso down, so a small
// kneeling figure has its head centre at row 31.
Geo GeoFor(const CharSpec& c) {
  Geo g;
  if (c.build == "small") {
    g.hy = 23;
    g.hrx = 7;
    g.hry = 7;
    g.torso_top = 30;
    g.torso_bottom = 37;
    g.torso_half = 5;
    g.leg_top = 38;
  } else if (c.build == "large") {
    g.torso_half = 7;
  }
  if (c.pose == "kneel") {
    g.hy += 8;
    g.torso_top += 8;
    g.torso_bottom += 6;
    g.leg_top += 6;
  }
  return g;
}

// Three-tone cel shading for small shapes: light upper-left, shadow
// lower-right.
Color Cel(Color base, double nx, double ny) {
  // The sign of s tells which side of the shape a normalised point lies on. At nx = ny = -0.7, s
  // is about -0.91 and gets the highlight; at nx = ny = 0.5, s is 0.65 and gets the shadow.
  const double s = nx * 0.55 + ny * 0.75;
  if (s < -0.55) return Mix(base, Color{255, 250, 230}, 0.28);
  if (s > 0.42) return Mix(Scale(base, 0.68), Color{40, 30, 80}, 0.12);
  return base;
}

// Skin takes a gentler shadow, kept to the rim, so faces stay clean.
Color SoftCel(Color base, double nx, double ny) {
  const double s = nx * 0.55 + ny * 0.75;
  // The thresholds are wider than in Cel, so only the outermost lower-right pixels (s above 0.93)
  // darken.
  if (s < -0.6) return Mix(base, Color{255, 250, 230}, 0.22);
  if (s > 0.93) return Scale(base, 0.88);
  return base;
}

void CelEllipse(Image& img, double cx, double cy, double rx, double ry, Color base, bool soft = false) {
  // Scans the ellipse's bounding box and tests each pixel centre, x + 0.5, against the unit circle
  // in normalised coordinates. The same coordinates pick the cel tone.
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); y++)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); x++) {
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) img.Set(x, y, soft ? SoftCel(base, nx, ny) : Cel(base, nx, ny));
    }
}

// A column-shaded box: lit on its left columns, shaded on its right.
void CelBox(Image& img, int x0, int y0, int x1, int y1, Color base) {
  // Box edges are inclusive. A box at least four columns wide gets a lit left column. Its right
  // column is shaded, or its two right columns from six columns wide. Boxes four or more rows tall
  // darken their bottom row. For columns 12..15, column 12 is lit and only 15 is shaded.
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      Color c = base;
      if (x1 - x0 >= 3 && x == x0) c = Mix(base, Color{255, 250, 230}, 0.22);
      if (x >= x1 - (x1 - x0 >= 5 ? 1 : 0)) c = Mix(Scale(base, 0.7), Color{40, 30, 80}, 0.1);
      if (y == y1 && y1 - y0 >= 3) c = Scale(c, 0.85);
      img.Set(x, y, c);
    }
}

// Darkens a colour and tints it toward deep violet; used for cape, robe and hat shadow edges.
Color Dark(Color c) { return Mix(Scale(c, 0.55), Color{30, 20, 50}, 0.2); }

// Long and ponytail styles extend the hair lower at the back and sides in HairCovers.
bool HasLongHair(const CharSpec& c) { return c.hair_style == "long" || c.hair_style == "ponytail"; }

// --- legs, body and arms ----------------------------------------------

void LegsFront(Image& img, const CharSpec& c, const Geo& g, int step) {
  // Kneeling draws one folded shin block with a boot at each end instead of two standing legs, and
  // ignores the walking step.
  if (c.pose == "kneel") {
    CelBox(img, 9, g.leg_top + 1, 22, g.leg_top + 3, c.legs);
    CelBox(img, 8, g.leg_top + 3, 12, g.leg_top + 5, c.boots);
    CelBox(img, 19, g.leg_top + 3, 23, g.leg_top + 5, c.boots);
    return;
  }
  // Robes and dresses cover the legs, so only the boots are drawn under them.
  const bool long_body = c.outfit == "robe" || c.outfit == "dress";
  for (int side = 0; side < 2; side++) {
    const int x0 = side == 0 ? 12 : 16;
    // The foot that swings forward keeps its length; the other lifts.
    const int lift = (step == 1 && side == 1) || (step == -1 && side == 0) ? 2 : 0;
    // With step 1 the viewer's right foot (side 1) is raised two rows, with step -1 the left one.
    // For the normal build a raised boot ends at row 42 instead of 44.
    const int foot = g.foot - lift;
    if (!long_body) CelBox(img, x0, g.leg_top, x0 + 3, foot - 2, c.legs);
    // The left boot starts one column further out, so for the normal build the boots span 11..15
    // and 16..20.
    const int bx0 = side == 0 ? x0 - 1 : x0;
    CelBox(img, bx0, foot - 3, bx0 + 4, foot, c.boots);
    // One brighter pixel near each boot's top gives it a highlight.
    img.Set(bx0 + (side == 0 ? 1 : 2), foot - 3, Mix(c.boots, Color{255, 255, 255}, 0.3));
  }
}

void LegsSide(Image& img, const CharSpec& c, const Geo& g, int step) {
  if (c.pose == "kneel") {
    CelBox(img, 11, g.leg_top + 1, 21, g.leg_top + 3, c.legs);
    CelBox(img, 9, g.leg_top + 3, 13, g.leg_top + 5, c.boots);
    return;
  }
  const bool long_body = c.outfit == "robe" || c.outfit == "dress";
  // far leg first (darker), then near leg.
  const int far_dx = step == 0 ? -1 : (step == 1 ? -3 : 3);
  // Far and near legs are offset in opposite directions: step 0 gives -1 and 1, step 1 gives -3
  // and 3, and step -1 gives 3 and -3. The legs therefore cross between frames.
  const int near_dx = step == 0 ? 1 : (step == 1 ? 3 : -3);
  for (int k = 0; k < 2; k++) {
    const int dx = k == 0 ? far_dx : near_dx;
    // The far leg is drawn first and darker, so the near leg overlaps it.
    const Color legs = k == 0 ? Scale(c.legs, 0.78) : c.legs;
    const Color boots = k == 0 ? Scale(c.boots, 0.78) : c.boots;
    const int x0 = 14 + dx;
    if (!long_body) {
      // Slant the leg from the hip toward the foot.
      for (int y = g.leg_top; y <= g.foot - 2; y++) {
        // t runs from 0 at the hip to 1 two rows above the foot, moving each one-row slice from
        // column 15 toward x0. std::max keeps the divisor at least 1 when the leg has no length.
        const double t = static_cast<double>(y - g.leg_top) / std::max(1, g.foot - 2 - g.leg_top);
        const int xs = static_cast<int>(std::round(15 + (x0 - 15) * t));
        CelBox(img, xs, y, xs + 3, y, legs);
      }
    }
    // Boots are six columns wide and sit at the offset column regardless of the leg slant.
    CelBox(img, x0, g.foot - 3, x0 + 5, g.foot, boots);
  }
}

void Torso(Image& img, const CharSpec& c, const Geo& g, int facing) {
  // In side view half is one smaller and the right edge one column further in, so a normal build
  // spans columns 11..19 instead of 10..21.
  const int half = facing == 1 ? g.torso_half - 1 : g.torso_half;
  const int x0 = facing == 1 ? 16 - half : 16 - half, x1 = facing == 1 ? 15 + half - 1 : 15 + half;
  if (c.outfit == "robe" || c.outfit == "dress") {
    // A dress flares from six rows below the torso top and gets a belt there; a robe flares from
    // the shoulders at a gentler rate.
    const int waist = c.outfit == "dress" ? g.torso_top + 6 : g.torso_top;
    for (int y = g.torso_top; y <= g.foot - 1; y++) {
      // Flare grows linearly per row below the waist. A normal-build dress reaches 12 * 0.22 =
      // 2.64 at row 43, which moves its left edge from column 10 to 7.
      const double flare = y < waist ? 0 : (y - waist) * (c.outfit == "dress" ? 0.22 : 0.14);
      const int a = static_cast<int>(std::round(x0 - flare)), b = static_cast<int>(std::round(x1 + flare));
      for (int x = a; x <= b; x++) {
        Color col = c.top;
        if (x <= a) col = Mix(c.top, Color{255, 250, 230}, 0.22);
        if (x >= b - 1) col = Dark(c.top);
        // Folds.
        if (y > waist + 3 && (x - a) % 4 == 3 && x < b - 1) col = Scale(c.top, 0.85);
        // The last two rows, foot - 2 and foot - 1, become hem trim.
        if (y >= g.foot - 2) col = c.trim;
        img.Set(x, y, col);
      }
    }
    if (c.outfit == "dress") CelBox(img, x0, waist - 1, x1, waist, c.belt);
    if (facing == 2 && c.outfit == "robe") {
      // A robe seen from the front gets a two-column trim stripe down the centre, with the right
      // column slightly darker.
      for (int y = g.torso_top + 2; y <= g.foot - 3; y++) img.Set(15, y, c.trim), img.Set(16, y, Scale(c.trim, 0.85));
    }
  } else {
    CelBox(img, x0, g.torso_top, x1, g.torso_bottom, c.top);
    if (c.outfit == "armor") {
      // Armor gets a column of bright rivets every three rows and metal shoulder pieces. There is
      // one piece on each shoulder from the front or back, and a single centred one in side view.
      for (int y = g.torso_top + 2; y < g.torso_bottom - 2; y += 3) img.Set(x0 + 2, y, Mix(c.top, Color{255, 255, 255}, 0.5));
      if (facing != 1) {
        CelEllipse(img, x0 - 0.5, g.torso_top + 1.5, 2.8, 2.3, c.metal);
        CelEllipse(img, x1 + 1.5, g.torso_top + 1.5, 2.8, 2.3, c.metal);
      } else {
        CelEllipse(img, 15.5, g.torso_top + 1.5, 3, 2.3, c.metal);
      }
    }
    // Belt and hem.
    CelBox(img, x0, g.torso_bottom - 2, x1, g.torso_bottom - 1, c.belt);
    // Facing down, the two centre belt pixels are recoloured as a buckle.
    if (facing == 2) img.Set(15, g.torso_bottom - 2, Mix(c.belt, Color{255, 240, 160}, 0.6)), img.Set(16, g.torso_bottom - 2, Mix(c.belt, Color{255, 240, 160}, 0.6));
  }
  // Collar.
  if (facing == 2) {
    // The collar is a trim row across the neck plus a two-pixel point below it when facing down.
    // Facing right it is a shorter strip on the front side, and facing up there is none.
    for (int x = 13; x <= 18; x++) img.Set(x, g.torso_top, c.trim);
    img.Set(15, g.torso_top + 1, c.trim), img.Set(16, g.torso_top + 1, c.trim);
  } else if (facing == 1) {
    for (int x = 15; x <= 18; x++) img.Set(x, g.torso_top, c.trim);
  }
}

void ArmFront(Image& img, const CharSpec& c, const Geo& g, int side, int swing) {
  // side 0: viewer's left arm, 1: viewer's right arm. swing moves it down.
  const int x0 = side == 0 ? 16 - g.torso_half - 3 : 15 + g.torso_half + 1;
  // The arms sit three columns outside the torso, columns 7..9 and 22..24 for the normal build,
  // and hang from one row below the torso top. A positive swing lowers an arm by that many rows; a
  // negative one raises it.
  const int top = g.torso_top + 1 + swing;
  const int len = c.build == "small" ? 5 : 7;
  const bool wide = c.outfit == "robe";
  const Color sleeve = c.sleeves == "short" ? c.skin : c.top;
  // Short sleeves draw a three-row cuff in the top colour at the shoulder and the rest of the arm
  // in skin. Robe arms are one column wider on their outer side.
  if (c.sleeves == "short") CelBox(img, x0, top, x0 + 2, top + 2, c.top);
  CelBox(img, x0 - (wide && side == 0 ? 1 : 0), top + (c.sleeves == "short" ? 3 : 0), x0 + 2 + (wide && side == 1 ? 1 : 0), top + len - 1, sleeve);
  // The hand is a two-row skin block directly below the arm.
  CelBox(img, x0, top + len, x0 + 2, top + len + 1, c.skin);
}

void ArmSide(Image& img, const CharSpec& c, const Geo& g, int swing, bool far) {
  const int len = c.build == "small" ? 5 : 7;
  const int top = g.torso_top + 1;
  // The arm is a run of one-row, three-column slices from the shoulder at column 16 to a hand
  // offset by 2.5 columns per swing unit. The far arm sits one column back and is darkened.
  const double sx = 16 + (far ? -1 : 0), ex = 16 + swing * 2.5 + (far ? -1 : 0);
  const Color sleeve = far ? Scale(c.sleeves == "short" ? c.skin : c.top, 0.75) : (c.sleeves == "short" ? c.skin : c.top);
  for (int y = top; y < top + len; y++) {
    const double t = static_cast<double>(y - top) / len;
    const int x = static_cast<int>(std::round(sx + (ex - sx) * t));
    // With short sleeves the first three rows keep the top colour as a sleeve.
    CelBox(img, x - 1, y, x + 1, y, (c.sleeves == "short" && y < top + 3) ? (far ? Scale(c.top, 0.75) : c.top) : sleeve);
  }
  const int hx = static_cast<int>(std::round(ex));
  // The hand is placed at the rounded end column, so a swing of 1 puts it around column 19.
  CelBox(img, hx - 1, top + len, hx + 1, top + len + 1, far ? Scale(c.skin, 0.8) : c.skin);
}

void Cape(Image& img, const CharSpec& c, const Geo& g, int facing, int step) {
  if (!c.cape_on) return;
  const Color cape = c.cape;
  // Facing down, only a dark polygon shows behind the body, widening toward the hem and shifting
  // half a pixel per step.
  if (facing == 2) {
    FillPolygon(img, {{9, static_cast<double>(g.torso_top)}, {23, static_cast<double>(g.torso_top)}, {25.0 + step * 0.5, g.foot - 2.0}, {7.0 + step * 0.5, g.foot - 2.0}}, Dark(cape));
  } else if (facing == 0) {
    // Facing up, the cape covers the back and widens by two columns on each side from top to hem.
    // It has a lit left edge and dark folds every fifth column.
    for (int y = g.torso_top; y <= g.foot - 2; y++) {
      const double f = static_cast<double>(y - g.torso_top) / (g.foot - 2 - g.torso_top);
      const int a = static_cast<int>(std::round(9 - f * 2 + step * 0.5)), b = static_cast<int>(std::round(22 + f * 2 + step * 0.5));
      for (int x = a; x <= b; x++) {
        Color col = cape;
        if (x <= a + 1) col = Mix(cape, Color{255, 240, 220}, 0.18);
        if (x >= b - 1 || (x - a) % 5 == 4) col = Dark(cape);
        img.Set(x, y, col);
      }
    }
    // A trim row marks the cape's top edge across the shoulders.
    for (int x = 10; x <= 21; x++) img.Set(x, g.torso_top, c.trim);
  } else {
    // In side view the cape trails behind to the left, moving one column against the step, with a
    // darker inner fold.
    FillPolygon(img, {{13, static_cast<double>(g.torso_top)}, {17, static_cast<double>(g.torso_top)}, {13.0 - step, g.foot - 2.0}, {6.0 - step, g.foot - 3.0}}, cape);
    FillPolygon(img, {{9.0 - step, g.foot - 8.0}, {13.0 - step, g.foot - 2.0}, {6.0 - step, g.foot - 3.0}}, Dark(cape));
  }
}

// --- head, face and hair ---------------------------------------------

bool InEllipse(int x, int y, double cx, double cy, double rx, double ry) {
  // Uses the same pixel-centre test as CelEllipse; it is used to clip hair, headgear and the lying
  // figure's hair.
  const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// Soft shading keeps the head's shadow to its lower-right rim.
void Head(Image& img, const CharSpec& c, const Geo& g) { CelEllipse(img, 16, g.hy, g.hrx, g.hry, c.skin, true); }

void Face(Image& img, const CharSpec& c, const Geo& g, int facing) {
  // Eye rows start one row below the head centre: row 18 for the normal build.
  const int ey = static_cast<int>(g.hy) + 1;
  const Color lash = Color{40, 28, 40};
  // Each eye is two columns by three rows: a lash row, a row with a white highlight beside the
  // iris colour, and a darker iris row.
  auto eye = [&](int x, bool hl_right) {
    img.Set(x, ey, lash);
    img.Set(x + 1, ey, lash);
    img.Set(x, ey + 1, hl_right ? c.eyes : Color{255, 255, 255});
    img.Set(x + 1, ey + 1, hl_right ? Color{255, 255, 255} : c.eyes);
    img.Set(x, ey + 2, Scale(c.eyes, 0.7));
    img.Set(x + 1, ey + 2, Scale(c.eyes, 0.7));
  };
  // Facing down with spread 4 the eyes start at columns 10 and 19; small builds use 3, giving 11
  // and 18.
  const int spread = c.build == "small" ? 3 : 4;
  if (facing == 2) {
    eye(16 - spread - 2, true);
    eye(15 + spread, true);
    const Color mouth = Mix(c.skin, Color{150, 60, 60}, 0.45);
    img.Set(15, ey + 4, mouth);
    img.Set(16, ey + 4, mouth);
    if (c.blush) {
      img.Set(16 - spread - 3, ey + 3, Mix(c.skin, Color{240, 120, 130}, 0.5));
      img.Set(16 + spread + 2, ey + 3, Mix(c.skin, Color{240, 120, 130}, 0.5));
    }
  } else if (facing == 1) {
    // In side view a small shaded ear mark is drawn at columns 14..15 unless a hood, veil or
    // helmet covers it.
    if (c.hair_style != "hood" && c.hair_style != "veil" && c.hair_style != "helmet") {
      img.Set(14, ey, Scale(c.skin, 0.9));
      img.Set(14, ey + 1, Scale(c.skin, 0.75));
      img.Set(15, ey + 1, Scale(c.skin, 0.9));
    }
    eye(19, true);
    // The nose tip sits at the head's right edge, 16 + hrx, which is column 24 for the normal
    // build.
    img.Set(static_cast<int>(16 + g.hrx), ey + 2, c.skin);  // nose tip
    img.Set(21, ey + 4, Mix(c.skin, Color{150, 60, 60}, 0.45));
    if (c.blush) img.Set(20, ey + 3, Mix(c.skin, Color{240, 120, 130}, 0.5));
  }
}

void Beard(Image& img, const CharSpec& c, const Geo& g, int facing) {
  // No beard is visible from behind.
  if (!c.beard_on || facing == 0) return;
  // by is the bottom row of the head; the beard ellipse is centred one row lower, so it hangs
  // under the chin.
  const double by = g.hy + g.hry - 1;
  if (facing == 2) {
    CelEllipse(img, 16, by + 1, 6, 5, c.beard);
    img.Set(15, static_cast<int>(g.hy) + 5, Mix(c.skin, Color{150, 60, 60}, 0.5));
    img.Set(16, static_cast<int>(g.hy) + 5, Mix(c.skin, Color{150, 60, 60}, 0.5));
    // Moustache.
    for (int x = 12; x <= 19; x++) img.Set(x, static_cast<int>(g.hy) + 4, Scale(c.beard, 0.9));
  } else {
    // In side view the beard is a narrower ellipse pushed toward the face at column 20.
    CelEllipse(img, 20, by + 1, 4.5, 5, c.beard);
  }
}

// Whether hair covers head pixel (x, y) for this style and facing.
bool HairCovers(const CharSpec& c, const Geo& g, int facing, int x, int y) {
  // Hair has already clipped to an ellipse around the head, so this only sets the boundary between
  // hair and face.
  const int hy = static_cast<int>(g.hy);
  const std::string& s = c.hair_style;
  if (s == "bald") {
    // Bald heads keep only bands of hair: at the temples from the front, across the back of the
    // head from behind, and on the back side in side view.
    if (facing == 2) return y > hy - 2 && y < hy + 3 && (x <= 9 || x >= 22);
    if (facing == 0) return y > hy - 2 && y < hy + 5;
    return y > hy - 2 && y < hy + 4 && x < 15;
  }
  // From behind, the hair covers every row above hy + 6, or above hy + 9 for long hair.
  if (facing == 0) return y < hy + (HasLongHair(c) ? 9 : 6);
  if (facing == 2) {
    // Facing down, the fringe ends about three rows above the centre with a one-row jitter, and
    // spiky and parted styles change that jitter. The outer columns (9 and below, 22 and above)
    // run down the sides to hy + 3, or hy + 6 for long hair.
    int line = hy - 3 + ((x * 7) % 3 == 0 ? 1 : 0);
    if (s == "spiky") line = hy - 3 + ((x % 3) == 1 ? 2 : 0);
    if (s == "parted") line = hy - 3 + (x == 15 || x == 16 ? -2 : (std::abs(x - 15.5) < 4 ? 1 : 0));
    if (x <= 9 || x >= 22) line = hy + (HasLongHair(c) ? 6 : 3);
    return y < line;
  }
  // right: the top and the back of the head, with a slanted front edge
  // behind the ear; fringe at the front.
  const double back_edge = 14.5 - std::max(0, y - (hy - 1)) * 0.6;
  if (x < back_edge && y < hy + (HasLongHair(c) ? 8 : 5)) return true;
  // Above hy - 1, the whole back half of the head left of column 16 is hair.
  if (x < 16 && y < hy - 1) return true;
  // The front fringe alternates by one row from column to column.
  int line = hy - 3 + (x % 2);
  if (s == "spiky") line = hy - 3 + (x % 3 == 0 ? 2 : 0);
  return y < line;
}

void Hair(Image& img, const CharSpec& c, const Geo& g, int facing) {
  if (c.hair_style == "none") return;
  // The hair ellipse is one pixel larger than the head and centred half a row higher, so hair rims
  // the skin.
  const double cy = g.hy - 0.5, rx = g.hrx + 1, ry = g.hry + 1;
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; y++)
    for (int x = 0; x < kFrameW; x++) {
      if (!InEllipse(x, y, 16, cy, rx, ry)) continue;
      if (!HairCovers(c, g, facing, x, y)) continue;
      const double nx = (x + 0.5 - 16) / rx, ny = (y + 0.5 - cy) / ry;
      // Pixels near ny = -0.45 and left of centre are then replaced by a light shine band.
      Color col = Cel(c.hair, nx, ny);
      // A shine band across the crown.
      if (std::fabs(ny + 0.45) < 0.09 && nx < 0.3 && nx > -0.7) col = Mix(c.hair, Color{255, 255, 240}, 0.4);
      img.Set(x, y, col);
    }
  // top is the head's first row; it places the spikes, bun and crown.
  const int top = static_cast<int>(g.hy - g.hry);
  if (c.hair_style == "spiky") {
    // Four spikes stand at fixed columns, shifted two columns left in side view; the left two lean
    // left and the right two lean right, by 1.5 columns each.
    const int xs[] = {9, 13, 17, 21};
    for (int i = 0; i < 4; i++) {
      const int x = xs[i] + (facing == 1 ? -2 : 0);
      FillPolygon(img, {{x - 2.0, top + 3.0}, {x + 2.5, top + 3.0}, {x + (i < 2 ? -1.5 : 1.5), top - 2.0}}, c.hair);
      img.Set(x, top, Mix(c.hair, Color{255, 255, 240}, 0.3));
    }
  }
  // The ponytail shows from behind as a strand below the head and from the side as a polygon
  // trailing left.
  if (c.hair_style == "ponytail" && facing != 2) {
    if (facing == 0) CelBox(img, 14, static_cast<int>(g.hy) + 6, 17, static_cast<int>(g.hy) + 14, c.hair);
    else FillPolygon(img, {{8, g.hy - 2}, {10, g.hy + 1}, {6, g.hy + 12}, {4, g.hy + 10}}, c.hair);
  }
  if (c.hair_style == "bun") {
    if (facing == 2) CelEllipse(img, 16, top + 0.5, 4, 3, c.hair);
    else if (facing == 0) CelEllipse(img, 16, g.hy - 2, 4, 3.5, Scale(c.hair, 1.05));
    else CelEllipse(img, 11, top + 2, 3.5, 3.5, c.hair);
  }
}

// Long hair falling behind the body (drawn before the torso when facing
// down, after it when facing up).
void HairBack(Image& img, const CharSpec& c, const Geo& g, int facing) {
  // Ponytails are skipped here because Hair draws their tail.
  if (!HasLongHair(c) || c.hair_style == "ponytail") return;
  // The falling hair spans 15 rows down from the head centre.
  const int y0 = static_cast<int>(g.hy), y1 = static_cast<int>(g.hy) + 15;
  if (facing == 2) {
    CelBox(img, 6, y0, 9, y1 - 2, c.hair);
    CelBox(img, 22, y0, 25, y1 - 2, c.hair);
  } else if (facing == 0) {
    for (int y = y0; y <= y1; y++) {
      const int a = 8 + (y > y1 - 3 ? 1 : 0), b = 23 - (y > y1 - 3 ? 1 : 0);
      // Shading coordinates are computed per pixel across the hair block, so the back curtain is
      // lit toward its top left.
      for (int x = a; x <= b; x++) img.Set(x, y, Cel(c.hair, (x - 15.5) / 8.0, (y - y0) / 16.0 - 0.3));
    }
  } else {
    CelBox(img, 8, y0, 14, y1 - 1, c.hair);
  }
}

// Headgear drawn over the hair.
void Headgear(Image& img, const CharSpec& c, const Geo& g, int facing) {
  const std::string& s = c.hair_style;
  const double hy = g.hy;
  const int top = static_cast<int>(hy - g.hry);
  // Hood and veil cover an ellipse 1.5 pixels larger than the head and cut a face opening for
  // front and side views; from behind nothing is cut.
  if (s == "hood" || s == "veil") {
    const Color hood = c.hat;
    for (int y = top - 1; y <= static_cast<int>(hy + g.hry) + 2; y++)
      for (int x = 0; x < kFrameW; x++) {
        if (!InEllipse(x, y, 16, hy - 0.5, g.hrx + 1.5, g.hry + 1.5)) continue;
        bool face_hole = false;
        if (facing == 2) face_hole = InEllipse(x, y, 16, hy + 2, g.hrx - 2, g.hry - 2.5) && y > hy - 4;
        if (facing == 1) face_hole = x > 16 && y > hy - 4 && InEllipse(x, y, 19, hy + 2, 6, 6);
        if (face_hole) continue;
        img.Set(x, y, Cel(hood, (x + 0.5 - 16) / (g.hrx + 1.5), (y + 0.5 - hy) / (g.hry + 1.5)));
      }
    if (s == "hood") {
      // Hood tip at the back.
      if (facing == 0) FillPolygon(img, {{13, hy + 6}, {19, hy + 6}, {16, hy + 11}}, Dark(hood));
      if (facing == 1) FillPolygon(img, {{7, hy - 2}, {9, hy + 4}, {4, hy + 7}}, hood);
    } else {
      // A veil falls to the shoulders.
      if (facing == 2) CelBox(img, 6, static_cast<int>(hy), 8, static_cast<int>(hy) + 9, hood), CelBox(img, 23, static_cast<int>(hy), 25, static_cast<int>(hy) + 9, hood);
      if (facing == 0) CelBox(img, 8, static_cast<int>(hy), 23, static_cast<int>(hy) + 10, hood);
      if (facing == 1) CelBox(img, 7, static_cast<int>(hy), 14, static_cast<int>(hy) + 10, hood);
      // Facing down, the veil also gets a trim band across the forehead.
      if (facing == 2) for (int x = 10; x <= 21; x++) img.Set(x, static_cast<int>(hy) - 4, c.trim);
    }
  }
  if (s == "helmet") {
    // The helmet covers the head ellipse down to one row below the centre, leaving the face region
    // open from the front and side.
    for (int y = top - 1; y <= static_cast<int>(hy) + 1; y++)
      for (int x = 0; x < kFrameW; x++) {
        if (!InEllipse(x, y, 16, hy - 0.5, g.hrx + 1, g.hry + 1)) continue;
        if (facing == 2 && y > hy - 3 && x > 9 && x < 22) continue;
        if (facing == 1 && y > hy - 3 && x > 16) continue;
        img.Set(x, y, Cel(c.metal, (x + 0.5 - 16) / (g.hrx + 1), (y + 0.5 - hy) / (g.hry + 1)));
      }
    const int brim = static_cast<int>(hy) - 3;
    // The brim row darkens only pixels already drawn, so it follows the helmet's outline.
    if (facing != 0) for (int x = 7; x <= 24; x++) if (img.Solid(x, brim)) img.Set(x, brim, Scale(c.metal, 0.7));
    // Crest.
    for (int y = top - 3; y < top + 2; y++) img.Set(facing == 1 ? 15 : 15, y, c.hat), img.Set(facing == 1 ? 14 : 16, y, Scale(c.hat, 0.8));
  }
  if (s == "wizard") {
    const Color hat = c.hat;
    // The wizard hat is a brim ellipse four rows above the head centre plus a tilted cone. The tip
    // leans left in side view and right in the other views.
    CelEllipse(img, 16, hy - 4, g.hrx + 4, 2.5, hat);
    const double lean = facing == 1 ? -3 : (facing == 0 ? 1 : 2);
    FillPolygon(img, {{9, hy - 4}, {23, hy - 4}, {16 + lean + 2, static_cast<double>(top) - 9}, {16 + lean, static_cast<double>(top) - 10}}, hat);
    // Pixels just above the brim that exactly match the hat colour become trim; matching on colour
    // leaves hair and face pixels untouched.
    for (int y = static_cast<int>(hy) - 7; y < static_cast<int>(hy) - 4; y++)
      for (int x = 8; x < 25; x++) if (img.Solid(x, y) && img.Get(x, y) == hat) img.Set(x, y, c.trim);
    // Each hat-coloured pixel whose right neighbour is not hat-coloured is darkened, shading the
    // cone's right edge.
    for (int y = top - 10; y < hy - 4; y++)
      for (int x = 0; x < 32; x++)
        if (img.Get(x, y) == hat && (!img.Solid(x + 1, y) || img.Get(x + 1, y) != hat)) img.Set(x, y, Dark(hat));
  }
  if (s == "cap") {
    // The cap colours the head ellipse above hy - 3. It adds a darker peak, centred when facing
    // down and jutting right in side view.
    for (int y = top - 1; y <= static_cast<int>(hy) - 3; y++)
      for (int x = 0; x < kFrameW; x++)
        if (InEllipse(x, y, 16, hy - 0.5, g.hrx + 1, g.hry + 1)) img.Set(x, y, Cel(c.hat, (x + 0.5 - 16) / 9, (y + 0.5 - hy) / 9));
    if (facing == 2) CelBox(img, 10, static_cast<int>(hy) - 3, 21, static_cast<int>(hy) - 2, Scale(c.hat, 0.8));
    if (facing == 1) CelBox(img, 18, static_cast<int>(hy) - 3, 25, static_cast<int>(hy) - 2, Scale(c.hat, 0.8));
  }
  if (s == "horns") {
    const Color horn{236, 226, 200};
    // Front and back views show two horns; side view shows one.
    if (facing != 1) {
      FillPolygon(img, {{8, static_cast<double>(top) + 3}, {11, static_cast<double>(top) + 1}, {6, static_cast<double>(top) - 4}}, horn);
      FillPolygon(img, {{24, static_cast<double>(top) + 3}, {21, static_cast<double>(top) + 1}, {26, static_cast<double>(top) - 4}}, horn);
    } else {
      FillPolygon(img, {{15, static_cast<double>(top) + 2}, {19, static_cast<double>(top) + 1}, {13, static_cast<double>(top) - 4}}, horn);
    }
  }
}

void Crown(Image& img, const CharSpec& c, const Geo& g, int facing) {
  const int top = static_cast<int>(g.hy - g.hry);
  const Color gold = c.crown_color;
  // The band narrows by one column on each side in side view; crown points rise every third column
  // from its left end.
  const int a = facing == 1 ? 11 : 10, b = facing == 1 ? 20 : 21;
  CelBox(img, a, top, b, top + 2, gold);
  for (int x = a; x <= b; x += 3) img.Set(x, top - 1, gold), img.Set(x, top - 2, Scale(gold, 1.2));
  // Facing down, two red centre pixels form a jewel.
  if (facing == 2) img.Set(15, top + 1, Color{220, 40, 60}), img.Set(16, top + 1, Color{220, 40, 60});
}

// --- things held or carried ----------------------------------------------

void Held(Image& img, const CharSpec& c, const Geo& g, int facing, bool front_layer) {
  // Called twice per frame, once before and once after the body; front_layer picks which call
  // draws, so each item appears in one layer only.
  const std::string& h = c.held;
  if (h == "none") return;
  // The sword hilt peeks over the right shoulder behind the body when facing down. Facing up, the
  // sheath is strapped diagonally across the back in front. Facing right, it hangs at the hip in
  // front.
  if (h == "sword") {
    const Color blade{200, 206, 220}, sheath{90, 60, 70}, hilt{220, 180, 70};
    if (facing == 2 && !front_layer) {
      DrawLine(img, 23, g.torso_top - 4, 25, g.torso_top - 1, sheath, 1.0);
      img.Set(22, g.torso_top - 5, hilt), img.Set(23, g.torso_top - 5, hilt), img.Set(24, g.torso_top - 3, hilt);
    } else if (facing == 0 && front_layer) {
      DrawLine(img, 10, g.torso_bottom + 4, 21, g.torso_top - 3, sheath, 2.0);
      DrawLine(img, 20, g.torso_top - 1, 23, g.torso_top - 5, hilt, 1.5);
    } else if (facing == 1 && front_layer) {
      DrawLine(img, 13, g.torso_bottom - 2, 8, g.torso_bottom + 3, sheath, 2.0);
      DrawLine(img, 14, g.torso_bottom - 3, 16, g.torso_bottom - 5, hilt, 1.5);
      (void)blade;
    }
    return;
  }
  // Any held value other than none, sword or spear draws a staff topped with an orb.
  const bool spear = h == "spear";
  const Color shaft = spear ? Color{140, 100, 60} : Color{120, 84, 50};
  // The shaft column is 6 facing down, 25 facing up and 20 facing right. It is drawn in the front
  // layer except when facing up, where the body covers it.
  int x = facing == 2 ? 6 : (facing == 0 ? 25 : 20);
  if (facing == 1 && !front_layer) return;
  if (facing == 0 && front_layer) return;
  if (facing == 2 && !front_layer) return;
  // A spear's shaft starts six rows above the head top to leave room for the point; a staff's
  // starts two rows below it.
  const int y0 = spear ? static_cast<int>(g.hy - g.hry) - 6 : static_cast<int>(g.hy - g.hry) + 2;
  // The shaft is two columns wide, the right one darker, and reaches down to the foot row.
  for (int y = y0; y <= g.foot; y++) img.Set(x, y, shaft), img.Set(x + 1, y, Scale(shaft, 0.75));
  if (spear) {
    FillPolygon(img, {{x - 1.0, y0 + 0.0}, {x + 3.0, y0 + 0.0}, {x + 1.0, y0 - 6.0}}, c.metal);
    img.Set(x, y0 - 3, Scale(c.metal, 1.3));
  } else {
    CelEllipse(img, x + 1, y0 - 1.5, 2.8, 2.8, c.orb);
    img.Set(x, y0 - 3, Color{255, 255, 255});
  }
}

// --- one frame ----------------------------------------------------------

// A figure lying on the ground, head to the left: the same for every
// facing and frame.
Image DrawLying(const CharSpec& c) {
  // A fixed layout that ignores Geo and the held value; the fallen sword is drawn for every lying
  // figure.
  Image img(kFrameW, kFrameH);
  // Legs and boots.
  CelBox(img, 21, 35, 28, 37, c.legs);
  CelBox(img, 21, 39, 27, 41, Scale(c.legs, 0.85));
  CelBox(img, 28, 34, 30, 38, c.boots);
  CelBox(img, 27, 39, 29, 42, Scale(c.boots, 0.85));
  // Body, belt and an arm flung out above the head.
  CelBox(img, 12, 33, 21, 43, c.top);
  CelBox(img, 19, 33, 20, 43, c.belt);
  for (int x = 13; x <= 16; x++) img.Set(x, 43, c.trim);
  CelBox(img, 12, 29, 19, 31, c.top);
  CelBox(img, 7, 29, 11, 31, c.top);
  CelBox(img, 3, 29, 6, 31, c.skin);
  CelBox(img, 13, 44, 18, 45, Scale(c.top, 0.8));
  CelBox(img, 19, 44, 20, 45, c.skin);
  // Head turned away, hair toward the viewer.
  CelEllipse(img, 7, 38, 6, 6.5, c.skin);
  // Hair covers the left part of a slightly larger head ellipse, up to column 9 or 10, turning the
  // face away.
  for (int y = 31; y <= 45; y++)
    for (int x = 0; x < 14; x++)
      if (InEllipse(x, y, 7, 38, 6.8, 7.2) && x < 10 + (y % 3 == 0 ? 1 : 0))
        img.Set(x, y, Cel(c.hair, (x + 0.5 - 7) / 7, (y + 0.5 - 38) / 7));
  for (int k = 0; k < 4; k++) img.Set(1 + k * 3, 31 - (k % 2), c.hair);
  // The fallen sword beside him.
  DrawLine(img, 16, 27, 29, 25, Color{206, 212, 226}, 1.0);
  DrawLine(img, 16, 26, 16, 29, Color{220, 180, 70}, 1.0);
  // The lying figure gets the same soft outline as standing frames.
  SoftOutline(img, 0.35);
  return img;
}

Image DrawFrame(const CharSpec& c, int facing, int step) {
  // facing: 0 up, 1 right, 2 down (left is the mirrored right).
  if (c.pose == "lying") return DrawLying(c);
  Image img(kFrameW, kFrameH);
  const Geo g = GeoFor(c);
  // Later calls paint over earlier ones, so each facing lists its layers back to front. Facing
  // down, the cape and long hair go first, behind the legs and torso, and head details come last.
  if (facing == 2) {
    Cape(img, c, g, facing, step);
    HairBack(img, c, g, facing);
    Held(img, c, g, facing, false);
    LegsFront(img, c, g, step);
    Torso(img, c, g, facing);
    // The arms swing opposite each other: with step 1 the viewer's left arm drops a row and the
    // right one rises.
    ArmFront(img, c, g, 0, step == 1 ? 1 : (step == -1 ? -1 : 0));
    ArmFront(img, c, g, 1, step == -1 ? 1 : (step == 1 ? -1 : 0));
    Head(img, c, g);
    Face(img, c, g, facing);
    Beard(img, c, g, facing);
    Hair(img, c, g, facing);
    Headgear(img, c, g, facing);
    if (c.crown) Crown(img, c, g, facing);
    Held(img, c, g, facing, true);
  } else if (facing == 0) {
    // Facing up, the body is seen from behind. The back-layer item goes first, and the legs take
    // -step to match the reversed view. Hair, cape and headgear then go over the torso.
    Held(img, c, g, facing, false);
    LegsFront(img, c, g, -step);
    Torso(img, c, g, facing);
    ArmFront(img, c, g, 0, step == -1 ? 1 : (step == 1 ? -1 : 0));
    ArmFront(img, c, g, 1, step == 1 ? 1 : (step == -1 ? -1 : 0));
    Head(img, c, g);
    Hair(img, c, g, facing);
    HairBack(img, c, g, facing);
    Cape(img, c, g, facing, step);
    Headgear(img, c, g, facing);
    if (c.crown) Crown(img, c, g, facing);
    Held(img, c, g, facing, true);
  } else {
    // In side view the far arm is drawn first, behind everything, and swings opposite to the near
    // arm, which is drawn last over the body.
    ArmSide(img, c, g, -step, true);
    HairBack(img, c, g, facing);
    Cape(img, c, g, facing, step);
    LegsSide(img, c, g, step);
    Torso(img, c, g, facing);
    Held(img, c, g, facing, false);
    Head(img, c, g);
    Face(img, c, g, facing);
    Beard(img, c, g, facing);
    Hair(img, c, g, facing);
    Headgear(img, c, g, facing);
    if (c.crown) Crown(img, c, g, facing);
    Held(img, c, g, facing, true);
    ArmSide(img, c, g, step, false);
  }
  // Every standing frame gets a soft outline after all layers are drawn.
  SoftOutline(img, 0.35);
  return img;
}

// Each key falls back to the CharSpec default when absent. The cape, beard and crown keys serve
// both as an on switch and as the colour.
CharSpec ParseSpec(const SourceLine& line) {
  CharSpec c;
  c.build = line.OptText("build", c.build);
  c.outfit = line.OptText("outfit", c.outfit);
  c.hair_style = line.OptText("hairstyle", c.hair_style);
  c.held = line.OptText("held", c.held);
  c.pose = line.OptText("pose", c.pose);
  c.sleeves = line.OptText("sleeves", c.sleeves);
  c.skin = line.OptColor("skin", c.skin);
  c.hair = line.OptColor("hair", c.hair);
  c.eyes = line.OptColor("eyes", c.eyes);
  c.top = line.OptColor("top", c.top);
  c.trim = line.OptColor("trim", c.trim);
  c.legs = line.OptColor("legs", c.legs);
  c.boots = line.OptColor("boots", c.boots);
  c.belt = line.OptColor("belt", c.belt);
  c.hat = line.OptColor("hat", c.hat);
  c.metal = line.OptColor("metal", c.metal);
  c.orb = line.OptColor("orb", c.orb);
  c.cape_on = line.Has("cape");
  c.cape = line.OptColor("cape", c.cape);
  c.beard_on = line.Has("beard");
  c.beard = line.OptColor("beard", c.beard);
  c.blush = line.Has("blush");
  c.crown = line.Has("crown");
  c.crown_color = line.OptColor("crown", c.crown_color);
  return c;
}

}  // namespace

void BuildCharacters(const Paths& paths) {
  const SourceFile src = ReadSource(paths.Source("art/characters.txt"));
  std::map<int, CharSpec> specs;
  for (const SourceLine& line : src.lines) {
    // Field 0 is the character number, 0..23; a repeated number replaces the spec from the earlier
    // line.
    const int ch = line.Int(0);
    if (ch < 0 || ch > 23) SourceError(src, line.number, "character number out of range");
    specs[ch] = ParseSpec(line);
  }
  for (int sheet = 0; sheet < 2; sheet++) {
    // Each sheet is 18 frames by 8 frames: six characters across, each three frames wide, and two
    // rows of characters, each four facings tall.
    Image out(18 * kFrameW, 8 * kFrameH);
    for (int k = 0; k < 12; k++) {
      const int ch = sheet * 12 + k;
      auto it = specs.find(ch);
      if (it == specs.end()) SourceError(src, 0, "no character " + std::to_string(ch));
      // Character 7 has block_col 3 and block_row 4, so its down-facing step 1 frame lands at ((3
      // + 2) * 32, (4 + 2) * 48) = (160, 288).
      const int block_col = (ch % 6) * 3, block_row = ((ch % 12) / 6) * 4;
      for (int facing = 0; facing < 4; facing++)
        for (int frame = -1; frame <= 1; frame++) {
          // Facing 3, left, redraws the right-facing frame and passes the mirror flag to Blit.
          const bool mirror = facing == 3;
          const Image img = DrawFrame(it->second, mirror ? 1 : facing, frame);
          out.Blit(img, (block_col + frame + 1) * kFrameW, (block_row + facing) * kFrameH, mirror);
        }
    }
    // Sheets are written keyed, so transparent pixels become black and near-black visible pixels
    // are lifted.
    WriteBmp(paths.Out(sheet == 0 ? "char1.bmp" : "char2.bmp"), out, true);
  }
}
