/*
 * Colour arithmetic and a picture type. Image keeps its colours in px in row-major order (index y
 * * w + x), with a parallel solid mask. Set marks a pixel solid; Clear resets it to black and not
 * solid; both ignore coordinates outside the picture. Blit and Crop copy only solid pixels, so
 * transparency carries through composition. Colour results are rounded and clamped to 0..255.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
// Rounds to the nearest integer and then clamps. For example, 255.6 becomes 255 and -3.2 becomes
// 0.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Color Rgb(int r, int g, int b) { return {Clamp8(r), Clamp8(g), Clamp8(b)}; }

// Per-channel linear interpolation. For example, {0,0,0} to {200,100,50} at t = 0.25 gives
// {50,25,13}, because lround takes 12.5 up to 13.
Color Mix(Color a, Color b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

// For example, f = 1.5 on {200,40,40} mixes halfway to white and gives {228,148,148}. Any f of 2
// or more gives pure white.
Color Scale(Color c, double f) {
  if (f <= 1.0) return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)};
  // Brightening moves toward white so that saturated colours do not clip flat.
  return Mix(c, Color{255, 255, 255}, std::min(1.0, f - 1.0));
}

Color ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') throw std::runtime_error("bad colour: " + text);
  const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

Image::Image(int width, int height) : w(width), h(height), px(width * height), solid(width * height, 0) {}

Image::Image(int width, int height, Color fill)
    : w(width), h(height), px(width * height, fill), solid(width * height, 1) {}

void Image::Set(int x, int y, Color c) {
  if (!Inside(x, y)) return;
  px[y * w + x] = c;
  solid[y * w + x] = 1;
}

void Image::Clear(int x, int y) {
  if (!Inside(x, y)) return;
  px[y * w + x] = Color{};
  solid[y * w + x] = 0;
}

// With mirror set, source columns are read right to left, so the copy comes out flipped
// horizontally. Set drops destination pixels that fall outside.
void Image::Blit(const Image& src, int dx, int dy, bool mirror) {
  for (int y = 0; y < src.h; y++)
    for (int x = 0; x < src.w; x++) {
      const int sx = mirror ? src.w - 1 - x : x;
      if (src.solid[y * src.w + sx]) Set(dx + x, dy + y, src.px[y * src.w + sx]);
    }
}

// Source pixels outside this picture read as not solid, so cropping past an edge leaves a
// transparent margin.
Image Image::Crop(int x0, int y0, int width, int height) const {
  Image out(width, height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (Solid(x0 + x, y0 + y)) out.Set(x, y, Get(x0 + x, y0 + y));
  return out;
}

// For example, {5,3,7} becomes {16,12,24}, while {5,4,7} stays as it is because g is not below 4.
Color KeepVisible(Color c) {
  if (c.r < 8 && c.g < 4 && c.b < 8) return Color{16, 12, 24};
  return c;
}
