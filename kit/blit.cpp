// Software blitters: whole images, parts, mirrored, turned and scaled, with
// the black colour key and alpha blending, always inside the clip area.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/kit_internal.h"
#include "kit/pixel_rows.h"

namespace kit {
namespace {

// n pixels copied: short rows (tiles, runs) inline, with a fixed number of
// loads and stores for each range of lengths, the first and last pieces
// overlapping; long ones by memcpy. Source and target never overlap.
KIT_PIXELS_INLINE void Copy(uint16_t* dst, const uint16_t* src, int n) {
  if (n > 64) {
    std::memcpy(dst, src, n * sizeof *dst);
  } else if (n >= 16) {
    const Pixels8 a = Load8(src), b = Load8(src + 8);
    const Pixels8 c = Load8(src + n - 16), d = Load8(src + n - 8);
    if (n > 32) {
      const Pixels8 e = Load8(src + 16), f = Load8(src + 24);
      const Pixels8 g = Load8(src + n - 32), h = Load8(src + n - 24);
      Store8(dst + 16, e);
      Store8(dst + 24, f);
      Store8(dst + n - 32, g);
      Store8(dst + n - 24, h);
    }
    Store8(dst, a);
    Store8(dst + 8, b);
    Store8(dst + n - 16, c);
    Store8(dst + n - 8, d);
  } else if (n >= 8) {
    const Pixels8 head = Load8(src), tail = Load8(src + n - 8);
    Store8(dst, head);
    Store8(dst + n - 8, tail);
  } else if (n >= 4) {
    using Pixels4 = uint64_t __attribute__((aligned(2), may_alias));
    const Pixels4 head = *reinterpret_cast<const Pixels4*>(src);
    const Pixels4 tail = *reinterpret_cast<const Pixels4*>(src + n - 4);
    *reinterpret_cast<Pixels4*>(dst) = head;
    *reinterpret_cast<Pixels4*>(dst + n - 4) = tail;
  } else if (n >= 2) {
    using Pixels2 = uint32_t __attribute__((aligned(2), may_alias));
    const Pixels2 head = *reinterpret_cast<const Pixels2*>(src);
    const Pixels2 tail = *reinterpret_cast<const Pixels2*>(src + n - 2);
    *reinterpret_cast<Pixels2*>(dst) = head;
    *reinterpret_cast<Pixels2*>(dst + n - 2) = tail;
  } else if (n == 1) {
    dst[0] = src[0];
  }
}

// One row of n pixels: src steps by +1, or by -1 when mirrored; with the key
// a black source pixel leaves its target pixel as it is. Eight pixels at a
// time, the rest one by one.
template <bool kKey, bool kBlend, bool kMirror>
void Row(uint16_t* dst, const uint16_t* src, int n, int a) {
  if constexpr (!kKey && !kBlend && !kMirror) {
    Copy(dst, src, n);
  } else {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      const Pixels8 s = kMirror ? Reverse8(Load8(src - i - 7)) : Load8(src + i);
      if constexpr (!kKey && !kBlend) {
        Store8(dst + i, s);
      } else {
        const Pixels8 d = Load8(dst + i);
        Pixels8 out = s;
        if constexpr (kBlend) out = Blend8(s, d, static_cast<uint16_t>(a));
        if constexpr (kKey) {
          const Pixels8 black = Black8(s);
          out = (out & ~black) | (d & black);
        }
        Store8(dst + i, out);
      }
    }
    for (; i < n; ++i) {
      const uint16_t s = kMirror ? src[-i] : src[i];
      if (kKey && s == 0) continue;
      dst[i] = kBlend ? Blend565(s, dst[i], a) : s;
    }
  }
}

using RowFn = void (*)(uint16_t*, const uint16_t*, int, int);

RowFn PickRow(bool key, bool blend, bool mirror) {
  static constexpr RowFn kRows[8] = {
      Row<false, false, false>, Row<false, false, true>, Row<false, true, false>,
      Row<false, true, true>,   Row<true, false, false>, Row<true, false, true>,
      Row<true, true, false>,   Row<true, true, true>};
  return kRows[(key ? 4 : 0) | (blend ? 2 : 0) | (mirror ? 1 : 0)];
}

// The keyed rows [j0, j1) of a part through the image's runs: only the runs'
// pixels are drawn, each run as a plain row. Source columns [lo, hi) are
// visible; source column u lands on target column base + u, or base - u
// when mirrored.
template <bool kBlend, bool kMirror>
void RunRows(const Image& img, int sy, int j0, int j1, int y, int lo, int hi, int base, int a) {
  using Plain = void (*)(uint16_t*, const uint16_t*, int, int);
  constexpr Plain kPlain = Row<false, kBlend, kMirror>;
  uint16_t* dst_row = TargetPixels() + (y + j0) * SCREEN_W;
  for (int j = j0; j < j1; ++j, dst_row += SCREEN_W) {
    const uint16_t* src_row = img.first + (sy + j) * img.stride;
    const Run* run = img.runs + img.row_runs[sy + j];
    const Run* const end = img.runs + img.row_runs[sy + j + 1];
    while (run != end && run->x2 <= lo) ++run;
    for (; run != end && run->x1 < hi; ++run) {
      const int u1 = std::max<int>(run->x1, lo), u2 = std::min<int>(run->x2, hi);
      if (kMirror)
        kPlain(dst_row + (base - (u2 - 1)), src_row + u2 - 1, u2 - u1, a);
      else
        kPlain(dst_row + (base + u1), src_row + u1, u2 - u1, a);
    }
  }
}

// Eight pixels with the key.
KIT_PIXELS_INLINE void Keyed8(uint16_t* dst, const uint16_t* src) {
  const Pixels8 from = Load8(src);
  const Pixels8 black = Black8(from);
  Store8(dst, (from & ~black) | (Load8(dst) & black));
}

// The key over n >= 8 pixels, eight at a time, the last eight overlapping
// the ones before: drawing a keyed pixel twice gives the same pixel.
KIT_PIXELS_INLINE void KeyedSpan(uint16_t* dst, const uint16_t* src, int n) {
  for (int i = 0; i < n - 8; i += 8) Keyed8(dst + i, src + i);
  Keyed8(dst + n - 8, src + n - 8);
}

// The common sprite: keyed rows [j0, j1) of the whole width of the image,
// at most kMaxW pixels wide, neither mirrored nor blended, image column 0
// landing on target column x. A row of one run is one copy; a row of
// several is covered with the key from its first run to its last, which
// costs no branch per run, unless the runs lie far apart.
template <int kMaxW>
void WholeKeyedRows(const Image& img, int sy, int j0, int j1, int x, int y) {
  uint16_t* dst_row = TargetPixels() + (y + j0) * SCREEN_W + x;
  const uint16_t* src_row = img.first + (sy + j0) * img.stride;
  const uint32_t* row_end = img.row_runs + sy + j0 + 1;
  const Run* run = img.runs + row_end[-1];
  for (int j = j0; j < j1; ++j, dst_row += SCREEN_W, src_row += img.stride, ++row_end) {
    const Run* const end = img.runs + *row_end;
    const int count = static_cast<int>(end - run);
    if (count == 0) continue;
    const int x1 = run->x1, x2 = end[-1].x2, n = x2 - x1;
    if (n > kMaxW) __builtin_unreachable();
    if (count == 1) {
      Copy(dst_row + x1, src_row + x1, n);
    } else if (n >= 8 && n <= 16 * count) {
      KeyedSpan(dst_row + x1, src_row + x1, n);
    } else {
      for (; run != end; ++run) Copy(dst_row + run->x1, src_row + run->x1, run->x2 - run->x1);
    }
    run = end;
  }
}

using RowsFn = void (*)(const Image&, int, int, int, int, int);

RowsFn PickWholeKeyedRows(int w) {
  if (w <= 32) return WholeKeyedRows<32>;
  if (w <= 64) return WholeKeyedRows<64>;
  return WholeKeyedRows<0xFFFF>;
}

inline void Plot(uint16_t& dst, uint16_t s, bool key, int a) {
  if (key && s == 0) return;
  dst = a == 255 ? s : Blend565(s, dst, a);
}

}  // namespace

void BlitPart(const Image& img, int x, int y, int sx, int sy, int w, int h, bool key,
              bool mirror) {
  const int a = DrawOpacity();
  if (a == 0 || w <= 0 || h <= 0) return;
  const Rect& c = g_draw.clip;
  if (key && img.row_runs && !mirror && a == 255 && sx == 0 && sy == 0 && w == img.w &&
      h == img.h && x >= c.x1 && y >= c.y1 && x <= c.x2 - w && y <= c.y2 - h) {
    // A whole keyed sprite inside the clip area.
    PickWholeKeyedRows(w)(img, 0, 0, h, x, y);
    NoteDrawn();
    return;
  }
  // Destination column i (0 <= i < w) shows source column sx + i, or
  // sx + w - 1 - i when mirrored; keep the columns whose source lies inside
  // the image and whose destination lies inside the clip area.
  int64_t i0 = 0, i1 = w;
  if (!mirror) {
    i0 = std::max<int64_t>(i0, -static_cast<int64_t>(sx));
    i1 = std::min<int64_t>(i1, static_cast<int64_t>(img.w) - sx);
  } else {
    i0 = std::max<int64_t>(i0, static_cast<int64_t>(sx) + w - img.w);
    i1 = std::min<int64_t>(i1, static_cast<int64_t>(sx) + w);
  }
  i0 = std::max<int64_t>(i0, static_cast<int64_t>(c.x1) - x);
  i1 = std::min<int64_t>(i1, static_cast<int64_t>(c.x2) - x);
  const int64_t j0 = std::max<int64_t>({0, -static_cast<int64_t>(sy), static_cast<int64_t>(c.y1) - y});
  const int64_t j1 = std::min<int64_t>({h, static_cast<int64_t>(img.h) - sy, static_cast<int64_t>(c.y2) - y});
  if (i0 >= i1 || j0 >= j1) return;

  const bool blend = a != 255;
  if (key && img.row_runs) {
    // The visible source columns and where column 0 of the image lands.
    const int64_t first_u = mirror ? static_cast<int64_t>(sx) + w - 1 - i0 : sx + i0;
    const int64_t left_u = mirror ? static_cast<int64_t>(sx) + w - i1 : first_u;
    const int lo = static_cast<int>(left_u), hi = static_cast<int>(left_u + (i1 - i0));
    const int base = static_cast<int>(mirror ? x + i0 + first_u : x + i0 - first_u);
    if (!mirror && !blend && lo == 0 && hi == img.w) {
      PickWholeKeyedRows(img.w)(img, sy, static_cast<int>(j0), static_cast<int>(j1), base, y);
      NoteDrawn();
      return;
    }
    auto rows = mirror ? (blend ? RunRows<true, true> : RunRows<false, true>)
                       : (blend ? RunRows<true, false> : RunRows<false, false>);
    rows(img, sy, static_cast<int>(j0), static_cast<int>(j1), y, lo, hi, base, a);
    NoteDrawn();
    return;
  }

  const RowFn row = PickRow(key, blend, mirror);
  const int n = static_cast<int>(i1 - i0);
  uint16_t* target = TargetPixels();
  for (int64_t j = j0; j < j1; ++j) {
    const uint16_t* src_row = img.first + (sy + j) * img.stride;
    const int64_t src_x = mirror ? sx + w - 1 - i0 : sx + i0;
    row(target + (y + j) * SCREEN_W + x + i0, src_row + src_x, n, a);
  }
  NoteDrawn();
}

}  // namespace kit

using namespace kit;

void DrawImageAt(int x, int y, ImageHandle handle, int transparency) {
  if (const Image* img = FindImage(handle))
    BlitPart(*img, x, y, 0, 0, img->w, img->h, transparency != 0, false);
}

void DrawImagePart(int x, int y, int sx, int sy, int w, int h, ImageHandle handle,
                   int transparency, int mirror) {
  if (const Image* img = FindImage(handle))
    BlitPart(*img, x, y, sx, sy, w, h, transparency != 0, mirror != 0);
}

// Inverse mapping: every target pixel centre inside the turned picture's
// bounding box is mapped back into the picture and takes the nearest pixel,
// so the result has no holes at any angle or scale.
void DrawImageRotated(int x, int y, double scale, double angle, ImageHandle handle,
                      int transparency, int mirror) {
  const Image* img = FindImage(handle);
  const int a = DrawOpacity();
  if (!img || a == 0 || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle)) return;
  double cs = std::cos(angle), sn = std::sin(angle);
  // Right angles exactly, so pixel centres do not fall a hair off their cell.
  if (std::fabs(cs) < 1e-12) cs = 0;
  if (std::fabs(sn) < 1e-12) sn = 0;
  if (std::fabs(cs) > 1 - 1e-12) cs = cs > 0 ? 1 : -1;
  if (std::fabs(sn) > 1 - 1e-12) sn = sn > 0 ? 1 : -1;

  const double half_w = img->w * scale / 2, half_h = img->h * scale / 2;
  const double ext_x = std::fabs(cs) * half_w + std::fabs(sn) * half_h;
  const double ext_y = std::fabs(sn) * half_w + std::fabs(cs) * half_h;
  const Rect& c = g_draw.clip;
  const int bx0 = static_cast<int>(std::clamp(std::floor(x - ext_x), double(c.x1), double(c.x2)));
  const int bx1 = static_cast<int>(std::clamp(std::ceil(x + ext_x), double(c.x1), double(c.x2)));
  const int by0 = static_cast<int>(std::clamp(std::floor(y - ext_y), double(c.y1), double(c.y2)));
  const int by1 = static_cast<int>(std::clamp(std::ceil(y + ext_y), double(c.y1), double(c.y2)));
  if (bx0 >= bx1 || by0 >= by1) return;

  const double inv = 1 / scale;
  const double du = cs * inv, dv = -sn * inv;  // per step right on the target
  const bool key = transparency != 0;
  uint16_t* target = TargetPixels();
  bool drawn = false;
  for (int ty = by0; ty < by1; ++ty) {
    const double ry = ty + 0.5 - y, rx = bx0 + 0.5 - x;
    double u = (cs * rx + sn * ry) * inv + img->w / 2.0;
    double v = (-sn * rx + cs * ry) * inv + img->h / 2.0;
    uint16_t* dst = target + ty * SCREEN_W;
    for (int tx = bx0; tx < bx1; ++tx, u += du, v += dv) {
      if (u < 0 || v < 0 || u >= img->w || v >= img->h) continue;
      int iu = static_cast<int>(u);
      const int iv = static_cast<int>(v);
      if (mirror) iu = img->w - 1 - iu;
      Plot(dst[tx], img->first[iv * img->stride + iu], key, a);
      drawn = true;
    }
  }
  if (drawn) NoteDrawn();
}
