// Drawing primitives for the generators: shapes, shaded volumes, outlines.
#pragma once

#include <array>
#include <vector>

#include "image.h"

// A colour ramp from deepest shadow (0) to highlight (4) around a base (2).
using Ramp = std::array<Color, 5>;
Ramp MakeRamp(Color base);
Color RampAt(const Ramp& ramp, double light);   // light 0..1 picks a band

struct Point {
  double x, y;
};

void FillRect(Image& img, int x, int y, int w, int h, Color c);
void FillEllipse(Image& img, double cx, double cy, double rx, double ry, Color c);
void FillPolygon(Image& img, const std::vector<Point>& pts, Color c);
void DrawLine(Image& img, double x0, double y0, double x1, double y1, Color c, double width = 1.0);
void FrameRect(Image& img, int x, int y, int w, int h, Color c);
void VerticalGradient(Image& img, int x, int y, int w, int h, Color top, Color bottom);

// A lit ellipsoid: light comes from the upper left, banded like pixel art.
void ShadedEllipse(Image& img, double cx, double cy, double rx, double ry, const Ramp& ramp,
                   double ambient = 0.25);
// A polygon lit as a flat plane bulging toward its middle.
void ShadedPolygon(Image& img, const std::vector<Point>& pts, const Ramp& ramp);
// A limb: a thick lit segment with round ends.
void ShadedLimb(Image& img, double x0, double y0, double x1, double y1, double r0, double r1,
                const Ramp& ramp);

// Adds a one-pixel outline in c around every solid pixel (4-neighbourhood).
void Outline(Image& img, Color c);
// Same, but the outline takes a darkened copy of the neighbouring colour.
void SoftOutline(Image& img, double darken);
