/*
 * Loads a text font of "glyph NAME" blocks, whose rows mark ink with '#' and which close with an
 * "end" line, into a name-to-glyph map. DrawText splits UTF-8 text into characters, fetches each
 * one as prefix plus character through GlyphOf, and stamps its ink pixels enlarged scale times.
 */
#include "pixel_font.h"

#include <sstream>
#include <stdexcept>

#include "source_text.h"

Font LoadFont(const std::string& path) {
  Font font;
  std::istringstream in(ReadWholeFile(path));
  std::string line, name;
  Glyph glyph;
  // Lines outside blocks are skipped. A block with no "end" before the file ends is dropped, and a
  // repeated name replaces the earlier glyph.
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      if (line.rfind("glyph ", 0) == 0) {
        name = line.substr(6);
        glyph = Glyph{};
        inside = true;
      }
      continue;
    }
    if (line == "end") {
      glyph.h = static_cast<int>(glyph.rows.size());
      font[name] = glyph;
      inside = false;
      continue;
    }
    glyph.rows.push_back(line);
    glyph.w = std::max(glyph.w, static_cast<int>(line.size()));
  }
  return font;
}

const Glyph& GlyphOf(const Font& font, const std::string& name) {
  auto it = font.find(name);
  if (it == font.end()) throw std::runtime_error("font has no glyph '" + name + "'");
  return it->second;
}

std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    // The lead byte gives the length: under 0x80 one byte, under 0xE0 two, under 0xF0 three, else
    // four.
    const size_t n = c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

int DrawText(Image& img, const Font& font, const std::string& text, int x, int y, Color ink, int scale, int spacing,
             const Color* shadow, const std::string& prefix) {
  for (const std::string& ch : Characters(text)) {
    if (ch == " ") {
      x += 4 * scale;
      continue;
    }
    const Glyph& g = GlyphOf(font, prefix + ch);
    // Pass 0 is the shadow. It is offset one image pixel whatever the scale, and drawn first so
    // the ink covers it.
    for (int pass = shadow ? 0 : 1; pass < 2; pass++)
      for (int gy = 0; gy < g.h; gy++)
        for (int gx = 0; gx < g.w; gx++) {
          if (!g.Ink(gx, gy)) continue;
          const int off = pass == 0 ? 1 : 0;
          for (int sy = 0; sy < scale; sy++)
            for (int sx = 0; sx < scale; sx++)
              img.Set(x + gx * scale + sx + off, y + gy * scale + sy + off, pass == 0 ? *shadow : ink);
        }
    x += (g.w + spacing) * scale;
  }
  return x;
}
