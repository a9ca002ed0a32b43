// Text: CP932 decoding, the VL Gothic font at every size in use, a fixed
// arena of glyph masks rendered without anti-aliasing, and drawing text.
//
// VL Gothic is of fixed pitch like the face the game asks for, and at the
// message size of 18 its voiced mark stays two strokes beside the open ring
// of the half-voiced mark (ブ and プ read apart); IPAGothic drew both as a
// small ring there.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <iconv.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr const char* kGameFontFile = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
constexpr const char* kFontPackage = "fonts-vlgothic";
constexpr int kMinSize = 8, kMaxSize = 64, kDefaultSize = 16;

// ---- CP932 --------------------------------------------------------------------
// Built once per process from iconv; a lead byte's letters are looked up by
// both bytes, so a trail byte of 0x5C is always part of its letter.
uint16_t single_byte[256];
uint16_t double_byte[256][256];
bool decode_ready = false;

bool IsLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

uint16_t ConvertOne(iconv_t cd, const unsigned char* bytes, size_t n) {
  char in[2] = {static_cast<char>(bytes[0]), n > 1 ? static_cast<char>(bytes[1]) : '\0'};
  unsigned char out[8];
  char* in_p = in;
  char* out_p = reinterpret_cast<char*>(out);
  size_t in_left = n, out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) ||
      sizeof out - out_left != 4)
    return 0;
  const uint32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
  return cp <= 0xFFFF ? static_cast<uint16_t>(cp) : 0;
}

void BuildDecodeTables() {
  if (decode_ready) return;
  decode_ready = true;
  for (int b = 0; b < 0x80; ++b) single_byte[b] = static_cast<uint16_t>(b);
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    LogError("no CP932 conversion; only ASCII text will show");
    return;
  }
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const unsigned char one[1] = {static_cast<unsigned char>(b)};
    if (!IsLead(b)) single_byte[b] = ConvertOne(cd, one, 1);
    for (unsigned t = 0x40; IsLead(b) && t <= 0xFC; ++t) {
      const unsigned char two[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(t)};
      double_byte[b][t] = ConvertOne(cd, two, 2);
    }
  }
  iconv_close(cd);
}

// ---- fonts and glyphs -------------------------------------------------------------
TTF_Font* fonts[kMaxSize + 1];
int text_size = kDefaultSize;
bool ttf_ready = false;
const char* font_file = kGameFontFile;
bool font_missing = false;  // said once; no more tries until the next start

// A glyph's ink: a w x h mask (1 = ink) placed at (x, y) from the letter's
// top-left corner. An empty glyph has w == 0.
struct Glyph {
  uint32_t key;  // size << 24 | codepoint; 0 = free slot
  int16_t x, y, w, h;
  uint32_t at;  // offset of the mask in the arena
};
constexpr int kGlyphSlots = 4096;  // power of two, kept at most 3/4 full
constexpr size_t kArenaBytes = 2u << 20;
Glyph glyphs[kGlyphSlots];
uint8_t arena[kArenaBytes];
size_t arena_used = 0;
int glyph_count = 0;

void ForgetGlyphs() {
  std::memset(glyphs, 0, sizeof glyphs);
  arena_used = 0;
  glyph_count = 0;
}

TTF_Font* FontFor(int size) {
  if (!ttf_ready || font_missing) return nullptr;
  if (!fonts[size]) {
    fonts[size] = TTF_OpenFont(font_file, size);
    if (!fonts[size]) {
      LogError("cannot open the font %s (Debian package %s); no text will show: %s", font_file,
               kFontPackage, TTF_GetError());
      font_missing = true;
      return nullptr;
    }
  }
  return fonts[size];
}

// Renders the letter into scratch as a mask trimmed to its ink; the result's
// `at` is not set yet.
constexpr int kScratchSide = 4 * kMaxSize;
uint8_t scratch[kScratchSide * kScratchSide];

Glyph Render(int size, uint32_t cp, uint32_t key) {
  Glyph g{key, 0, 0, 0, 0, 0};
  TTF_Font* font = FontFor(size);
  SDL_Surface* s = font ? TTF_RenderGlyph32_Solid(font, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
  if (!s) return g;
  SDL_LockSurface(s);
  const auto* px = static_cast<const uint8_t*>(s->pixels);  // 8-bit: 0 background, else ink
  const int sw = std::min(s->w, kScratchSide), sh = std::min(s->h, kScratchSide);
  int x0 = sw, y0 = sh, x1 = -1, y1 = -1;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      if (px[y * s->pitch + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    g = {key, int16_t(x0), int16_t(y0), int16_t(x1 - x0 + 1), int16_t(y1 - y0 + 1), 0};
    uint8_t* mask = scratch;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) *mask++ = px[y * s->pitch + x] ? 1 : 0;
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return g;
}

uint32_t FirstSlot(uint32_t key) { return (key * 2654435761u) >> 20; }  // 12 bits

// The cached glyph, rendered at its first use. When the slots or the arena
// run out the whole cache starts afresh: memory stays fixed.
const Glyph& FindGlyph(int size, uint32_t cp) {
  const uint32_t key = static_cast<uint32_t>(size) << 24 | cp;
  uint32_t i = FirstSlot(key);
  for (; glyphs[i].key != 0; i = (i + 1) & (kGlyphSlots - 1))
    if (glyphs[i].key == key) return glyphs[i];
  Glyph g = Render(size, cp, key);
  const size_t bytes = static_cast<size_t>(g.w) * g.h;
  if (glyph_count >= kGlyphSlots * 3 / 4 || arena_used + bytes > kArenaBytes) {
    ForgetGlyphs();
    i = FirstSlot(key);
  }
  g.at = static_cast<uint32_t>(arena_used);
  std::memcpy(arena + arena_used, scratch, bytes);
  arena_used += bytes;
  ++glyph_count;
  glyphs[i] = g;
  return glyphs[i];
}

void DrawGlyph(const Glyph& g, int x, int y, uint16_t colour, int a) {
  const Rect& c = g_draw.clip;
  const int gx = x + g.x, gy = y + g.y;
  const int i0 = std::max(0, c.x1 - gx), i1 = std::min<int>(g.w, c.x2 - gx);
  const int j0 = std::max(0, c.y1 - gy), j1 = std::min<int>(g.h, c.y2 - gy);
  uint16_t* target = TargetPixels();
  for (int j = j0; j < j1; ++j) {
    const uint8_t* mask = arena + g.at + j * g.w;
    uint16_t* dst = target + (gy + j) * SCREEN_W + gx;
    for (int i = i0; i < i1; ++i)
      if (mask[i]) dst[i] = a == 255 ? colour : Blend565(colour, dst[i], a);
  }
}

}  // namespace

int DecodeCp932(const char* s, uint32_t* codepoint) {
  BuildDecodeTables();
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  if (!p || p[0] == 0) return 0;
  if (IsLead(p[0])) {
    if (p[1] == 0) return 0;
    *codepoint = double_byte[p[0]][p[1]];
    return 2;
  }
  *codepoint = single_byte[p[0]];
  return 1;
}

void UseFontFile(const char* file) { font_file = file ? file : kGameFontFile; }

void StartText() {
  BuildDecodeTables();
  text_size = kDefaultSize;
  font_missing = false;
  ForgetGlyphs();
  if (TTF_Init() != 0) {
    LogError("no text: %s", TTF_GetError());
    return;
  }
  ttf_ready = true;
  FontFor(text_size);
}

void StopText() {
  for (TTF_Font*& f : fonts) {
    if (f) TTF_CloseFont(f);
    f = nullptr;
  }
  if (ttf_ready) TTF_Quit();
  ttf_ready = false;
  ForgetGlyphs();
  text_size = kDefaultSize;
  font_file = kGameFontFile;
}

}  // namespace kit

using namespace kit;

// Fixed pitch: a one-byte letter advances half the size, a two-byte letter
// the whole size (VL Gothic's own widths).
void DrawTextAt(int x, int y, const char* text, PackedColor colour, int edge) {
  (void)edge;
  const int a = DrawOpacity();
  if (!text || a == 0 || !ttf_ready) return;
  NoteTextDrawn(x, y, text);
  const int size = text_size;
  const uint16_t c = static_cast<uint16_t>(colour);
  const Rect& clip = g_draw.clip;
  if (y >= clip.y2 || y + 2 * size <= clip.y1) return;
  bool drawn = false;
  uint32_t cp = 0;
  int pen = x;
  for (int n; (n = DecodeCp932(text, &cp)) > 0; text += n) {
    const int advance = n == 1 ? size / 2 : size;
    if (cp > 0x20 && pen < clip.x2 && pen + 2 * size > clip.x1) {
      const Glyph& g = FindGlyph(size, cp);
      if (g.w > 0) {
        DrawGlyph(g, pen, y, c, a);
        drawn = true;
      }
    }
    pen += advance;
  }
  if (drawn) NoteDrawn();
}

void DrawTextFormat(int x, int y, PackedColor colour, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  if (n < 0) return;
  DrawTextAt(x, y, text, colour, 0);
}

void ResizeTextFont(int size) { text_size = std::clamp(size, kMinSize, kMaxSize); }

// Every face name gets VL Gothic, the fixed-pitch Japanese face we ship with.
void ChooseTextFontFace(const char* face) { (void)face; }
