/*
 * Paints shapes into an Image one pixel at a time through Set, sampling each pixel at its centre
 * (x + 0.5, y + 0.5). The flat fills use one colour. The shaded shapes build a surface normal per
 * pixel, light it with LightOf and snap the result to one of a Ramp's five colours through RampAt,
 * which gives banded shading. Later calls paint over earlier ones, so callers draw back to front.
 * The two outline passes read a copy of the image taken before they start, so they are meant to
 * run after the shapes.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

Ramp MakeRamp(Color base) {
  // Shadows lean toward blue-violet and highlights toward warm white.
  const Color cool{40, 30, 70}, warm{255, 250, 220};
  return {Mix(Scale(base, 0.45), cool, 0.25), Mix(Scale(base, 0.72), cool, 0.12), base,
          Mix(base, warm, 0.30), Mix(base, warm, 0.62)};
}

// Picks bands by thresholds: below 0.22 gives 0, below 0.45 gives 1, below 0.72 gives 2, below
// 0.90 gives 3, and anything else gives 4. For example, light 0.5 gives ramp[2]. Values outside
// 0..1 still land in band 0 or band 4.
Color RampAt(const Ramp& ramp, double light) {
  if (light < 0.22) return ramp[0];
  if (light < 0.45) return ramp[1];
  if (light < 0.72) return ramp[2];
  if (light < 0.90) return ramp[3];
  return ramp[4];
}

// Covers columns x..x+w-1 and rows y..y+h-1, so a zero or negative w or h paints nothing.
void FillRect(Image& img, int x, int y, int w, int h, Color c) {
  for (int yy = y; yy < y + h; yy++)
    for (int xx = x; xx < x + w; xx++) img.Set(xx, yy, c);
}

// Paints the top and bottom rows, then the left and right columns, so each corner is set twice.
void FrameRect(Image& img, int x, int y, int w, int h, Color c) {
  for (int xx = x; xx < x + w; xx++) {
    img.Set(xx, y, c);
    img.Set(xx, y + h - 1, c);
  }
  for (int yy = y; yy < y + h; yy++) {
    img.Set(x, yy, c);
    img.Set(x + w - 1, yy, c);
  }
}

void VerticalGradient(Image& img, int x, int y, int w, int h, Color top, Color bottom) {
  // Row yy uses weight yy / (h - 1), so the first row is exactly top and the last row exactly
  // bottom; with h = 5 the weights are 0, 0.25, 0.5, 0.75 and 1. A one-row gradient uses top and
  // avoids dividing by zero.
  for (int yy = 0; yy < h; yy++) FillRect(img, x, y + yy, w, 1, Mix(top, bottom, h > 1 ? yy / double(h - 1) : 0));
}

void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Color c) {
  // Non-positive radii return early, which also keeps the normalised distances below from dividing
  // by zero.
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); y++)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); x++) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) img.Set(x, y, c);
    }
}

namespace {
// Even-odd ray test toward +x: each edge that straddles the line at y and crosses it to the right
// of x flips the result. The straddle test skips horizontal edges, so b.y - a.y is never zero in
// the division.
bool InPolygon(const std::vector<Point>& pts, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Point& a = pts[i];
    const Point& b = pts[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

void Bounds(const std::vector<Point>& pts, int& x0, int& y0, int& x1, int& y1) {
  double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
  for (const Point& p : pts) {
    minx = std::min(minx, p.x);
    miny = std::min(miny, p.y);
    maxx = std::max(maxx, p.x);
    maxy = std::max(maxy, p.y);
  }
  x0 = static_cast<int>(std::floor(minx));
  y0 = static_cast<int>(std::floor(miny));
  x1 = static_cast<int>(std::ceil(maxx));
  y1 = static_cast<int>(std::ceil(maxy));
}

// Dot product with a fixed light direction whose negative x and y point to the upper left, since
// image y grows downward. Its length is about 1 (0.2025 + 0.36 + 0.4356), so the result stays
// within 0..1. Surfaces facing away are clamped to 0.
double LightOf(double nx, double ny, double nz) {
  const double lx = -0.45, ly = -0.6, lz = 0.66;
  return std::max(0.0, nx * lx + ny * ly + nz * lz);
}
}  // namespace

void FillPolygon(Image& img, const std::vector<Point>& pts, Color c) {
  int x0, y0, x1, y1;
  Bounds(pts, x0, y0, x1, y1);
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++)
      if (InPolygon(pts, x + 0.5, y + 0.5)) img.Set(x, y, c);
}

// Stamps about two samples per pixel of length, and always at least two, so a zero-length line
// still marks its start point. A width up to 1 sets single pixels; a wider line stamps discs of
// radius width / 2.
void DrawLine(Image& img, double x0, double y0, double x1, double y1, Color c, double width) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  const int steps = std::max(1, static_cast<int>(len * 2));
  for (int i = 0; i <= steps; i++) {
    const double t = static_cast<double>(i) / steps;
    const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    if (width <= 1.0)
      img.Set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
    else
      FillEllipse(img, x, y, width / 2, width / 2, c);
  }
}

void ShadedEllipse(Image& img, double cx, double cy, double rx, double ry, const Ramp& ramp, double ambient) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); y++)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); x++) {
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      const double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      // The normal is taken from a sphere. At the centre nx = ny = 0 and nz = 1, so LightOf is
      // 0.66; with ambient 0.25 that gives 0.25 + 0.75 * 0.66 = 0.745, which is band 3.
      const double nz = std::sqrt(1.0 - d);
      const double light = ambient + (1.0 - ambient) * LightOf(nx, ny, nz);
      img.Set(x, y, RampAt(ramp, light));
    }
}

void ShadedPolygon(Image& img, const std::vector<Point>& pts, const Ramp& ramp) {
  int x0, y0, x1, y1;
  Bounds(pts, x0, y0, x1, y1);
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  // The bounding box stands in for an ellipse that fakes the bulge. Each half-size is at least 1,
  // so a flat polygon does not divide by zero.
  const double rx = std::max(1.0, (x1 - x0) / 2.0), ry = std::max(1.0, (y1 - y0) / 2.0);
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      if (!InPolygon(pts, x + 0.5, y + 0.5)) continue;
      double nx = (x + 0.5 - cx) / rx * 0.8, ny = (y + 0.5 - cy) / ry * 0.8;
      // Normals are shrunk by 0.8 and d is capped at 0.95, so nz is at least about 0.22 and the
      // corners of the box never go fully flat.
      const double d = std::min(0.95, nx * nx + ny * ny);
      const double light = 0.25 + 0.75 * LightOf(nx, ny, std::sqrt(1 - d));
      img.Set(x, y, RampAt(ramp, light));
    }
}

void ShadedLimb(Image& img, double x0, double y0, double x1, double y1, double r0, double r1, const Ramp& ramp) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  // For a zero-length segment the direction defaults to (0, 1) and t stays 0, so the limb becomes
  // a disc of radius r0 at the start point.
  const double ux = len > 0 ? (x1 - x0) / len : 0, uy = len > 0 ? (y1 - y0) / len : 1;
  const int minx = static_cast<int>(std::floor(std::min(x0 - r0, x1 - r1)));
  const int maxx = static_cast<int>(std::ceil(std::max(x0 + r0, x1 + r1)));
  const int miny = static_cast<int>(std::floor(std::min(y0 - r0, y1 - r1)));
  const int maxy = static_cast<int>(std::ceil(std::max(y0 + r0, y1 + r1)));
  for (int y = miny; y <= maxy; y++)
    for (int x = minx; x <= maxx; x++) {
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // Projects the pixel onto the segment and clamps it, which picks the nearest point on the
      // segment. The radius is interpolated there, so the limb tapers from r0 to r1 and has round
      // caps at both ends.
      double t = len > 0 ? (px * ux + py * uy) / len : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double r = r0 + (r1 - r0) * t;
      const double qx = px - ux * len * t, qy = py - uy * len * t;
      const double d = std::hypot(qx, qy) / r;
      if (d > 1.0) continue;
      const double nx = qx / r, ny = qy / r;
      // The max guards against a slightly negative value from rounding near the rim.
      const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
      img.Set(x, y, RampAt(ramp, 0.25 + 0.75 * LightOf(nx, ny, nz)));
    }
}

void Outline(Image& img, Color c) {
  // Pixels are tested against this copy, so outline pixels set during the pass never count as
  // solid; without it the outline would keep spreading across the image.
  const Image src = img;
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) {
      if (src.Solid(x, y)) continue;
      if (src.Solid(x - 1, y) || src.Solid(x + 1, y) || src.Solid(x, y - 1) || src.Solid(x, y + 1)) img.Set(x, y, c);
    }
}

void SoftOutline(Image& img, double darken) {
  const Image src = img;
  const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) {
      if (src.Solid(x, y)) continue;
      for (int k = 0; k < 4; k++)
        if (src.Solid(x + dx[k], y + dy[k])) {
          // The first solid neighbour found (left, right, up, then down) supplies the colour. That
          // colour is scaled by darken and then mixed half and half with a dark violet.
          img.Set(x, y, Mix(Scale(src.Get(x + dx[k], y + dy[k]), darken), Color{20, 14, 30}, 0.5));
          break;
        }
    }
}
