// A picture in memory: RGB pixels plus a solid mask. Pixels that are not
// solid become pure black in keyed pictures, which the game leaves out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

Color Rgb(int r, int g, int b);
Color Mix(Color a, Color b, double t);        // t = 0 gives a, 1 gives b
Color Scale(Color c, double f);               // brighten (f > 1) or darken (f < 1)
Color ParseColor(const std::string& text);    // "#rrggbb"

struct Image {
  int w = 0, h = 0;
  std::vector<Color> px;
  std::vector<uint8_t> solid;

  Image() = default;
  Image(int width, int height);                  // all transparent
  Image(int width, int height, Color fill);      // all solid

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  bool Solid(int x, int y) const { return Inside(x, y) && solid[y * w + x]; }
  Color Get(int x, int y) const { return Inside(x, y) ? px[y * w + x] : Color{}; }
  void Set(int x, int y, Color c);
  void Clear(int x, int y);
  // Copies the solid pixels of src with its top-left corner at (dx, dy).
  void Blit(const Image& src, int dx, int dy, bool mirror = false);
  Image Crop(int x, int y, int width, int height) const;
};

// The game works in RGB565, where any colour with r < 8, g < 4 and b < 8
// turns into pure black: lift such colours so keyed pictures keep them.
Color KeepVisible(Color c);
