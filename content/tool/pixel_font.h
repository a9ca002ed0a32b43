// The pixel glyphs of art/font.txt: latin capitals, panel digits and the
// katakana of the members' names.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "image.h"

struct Glyph {
  int w = 0, h = 0;
  std::vector<std::string> rows;
  bool Ink(int x, int y) const { return y >= 0 && y < h && x >= 0 && x < static_cast<int>(rows[y].size()) && rows[y][x] == '#'; }
};

using Font = std::map<std::string, Glyph>;

Font LoadFont(const std::string& path);
const Glyph& GlyphOf(const Font& font, const std::string& name);
// Splits UTF-8 text into one glyph name per character.
std::vector<std::string> Characters(const std::string& utf8);
// Draws text with its top-left at (x, y), each glyph pixel scale x scale,
// with a one-pixel drop shadow when shadow is set; returns the end x.
// prefix picks a face: "big " draws the title capitals.
int DrawText(Image& img, const Font& font, const std::string& text, int x, int y, Color ink, int scale = 1,
             int spacing = 1, const Color* shadow = nullptr, const std::string& prefix = "");
