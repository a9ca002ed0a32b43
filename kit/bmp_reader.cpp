// A BMP's header, palette and rows read by our own walk of the file, each
// pixel turned into RGB565 as it is read and written straight into the kept
// part of the picture. Run-length codes are taken a code at a time, each
// run clipped to its row: what a file names beyond its rows costs nothing,
// so a decode costs at most the file's bytes and the picture's pixels.
#include "kit/bmp_reader.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "kit/byte_order.h"
#include "kit/byte_reader.h"
#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
constexpr const char* kCut = "the file ends inside the picture";

// One colour channel of a pixel of 16 or 32 bits: its mask, and its value
// widened to 8 bits as SDL widens it (v * 255 / (2^bits - 1), rounded
// down), so that pictures look as they always did.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, drop = 0;  // a channel of more than 8 bits loses its low ones
  uint8_t wide[256] = {};

  // False for a mask whose bits are not in one piece.
  bool Set(uint32_t m) {
    mask = m;
    if (m == 0) return true;
    while (!(m & 1)) m >>= 1, ++shift;
    int bits = 0;
    while (m & 1) m >>= 1, ++bits;
    if (m != 0) return false;
    drop = std::max(bits - 8, 0);
    const uint32_t top = (1u << std::min(bits, 8)) - 1;
    for (uint32_t v = 0; v <= top; ++v) wide[v] = static_cast<uint8_t>(v * 255 / top);
    return true;
  }
  uint32_t Of(uint32_t pixel) const { return mask ? wide[((pixel & mask) >> shift) >> drop] : 0; }
};

// How the pixels are stored, from the header.
struct Layout {
  int64_t pixels_at = 0;  // offset of the pixels in the file
  uint32_t header = 0;    // the size of the header after the file's own 14 bytes
  int bits = 0;
  uint32_t compression = kRgb;
  bool top_down = false;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  bool alpha_may_be_unused = false;  // 32 bits, no masks: alpha all zero means opaque
  uint32_t colours = 0;    // in the palette
};

// Everything the decoding holds besides the kept pixels: booked as
// kBmpReaderBytes.
struct Reader {
  explicit Reader(SDL_RWops* rw) : in(rw) {}
  ByteReader in;
  uint8_t row[kMaxPictureSide * 4];
  uint16_t palette[256] = {};
  Channel red, green, blue, alpha;
  bool alpha_used = false;
};
static_assert(sizeof(Reader) <= kBmpReaderBytes);

struct Fault {
  const char* why;
};

bool ReadLayout(ByteReader& in, Layout& lay, Fault& fault) {
  fault = {"its header is damaged or cut short"};
  uint8_t b[70];
  if (!in.Read(b, 18)) return false;
  lay.pixels_at = Le32(b + 10);
  lay.header = Le32(b + 14);
  if (lay.header == 12) {  // the core header: 16-bit sizes, palette entries of 3 bytes
    if (!in.Read(b + 18, 8)) return false;
    lay.bits = static_cast<int>(Le16(b + 24));
  } else if (lay.header >= 40) {
    if (!in.Read(b + 18, 36)) return false;
    lay.top_down = static_cast<int32_t>(Le32(b + 22)) < 0;
    lay.bits = static_cast<int>(Le16(b + 28));
    lay.compression = Le32(b + 30);
    lay.colours = Le32(b + 46);
    // The masks follow the first 40 bytes of the header, inside it (V2 and
    // later) or after it; the alpha mask only where the header holds it
    // (V3 and later). The OS/2 header of 64 bytes has none.
    if (lay.compression == kBitfields && lay.header != 64) {
      if (!in.Read(b + 54, lay.header >= 56 ? 16 : 12)) return false;
      for (int i = 0; i < (lay.header >= 56 ? 4 : 3); ++i) lay.masks[i] = Le32(b + 54 + 4 * i);
    }
  } else {
    fault = {"its header is of no kind this reader knows"};
    return false;
  }
  fault = {"its pixels are of no kind this reader knows"};
  const int bits = lay.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  switch (lay.compression) {
    case kRgb:
      if (bits == 16) {
        lay.masks[0] = 0x7C00, lay.masks[1] = 0x03E0, lay.masks[2] = 0x001F;
      } else if (bits >= 24) {
        lay.masks[0] = 0xFF0000, lay.masks[1] = 0xFF00, lay.masks[2] = 0xFF;
        if (bits == 32) lay.masks[3] = 0xFF000000u, lay.alpha_may_be_unused = true;
      }
      break;
    case kRle8:
    case kRle4:
      // Run-length pictures are stored bottom-up only.
      if (bits != (lay.compression == kRle8 ? 8 : 4) || lay.top_down) return false;
      break;
    case kBitfields:
      if (bits != 16 && bits != 32) return false;
      break;
    default:
      return false;
  }
  if (bits <= 8 && (lay.colours == 0 || lay.colours > (1u << bits))) lay.colours = 1u << bits;
  return true;
}

// The palette, after the header, as our colours.
bool ReadPalette(Reader& r, const Layout& lay, Fault& fault) {
  fault = {kCut};
  const int entry = lay.header == 12 ? 3 : 4;
  if (!r.in.SeekTo(14 + int64_t{lay.header})) return false;
  for (uint32_t i = 0; i < lay.colours; ++i) {
    uint8_t c[4];
    if (!r.in.Read(c, entry)) return false;
    r.palette[i] = To565(uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0]);
  }
  return true;
}

// Whether any pixel of a 32-bit picture without masks has alpha: only then
// is its alpha used. Every row is looked at, up to the first that has.
bool LookForAlpha(Reader& r, const Layout& lay, int w, int h, Fault& fault) {
  if (!r.in.SeekTo(lay.pixels_at)) return (fault = {kCut}), false;
  for (int y = 0; y < h && !r.alpha_used; ++y) {
    if (!LoadMayGoOn()) return (fault = {kClosedWhileLoading}), false;
    if (!r.in.Read(r.row, static_cast<size_t>(w) * 4)) return (fault = {kCut}), false;
    for (int x = 0; x < w && !r.alpha_used; ++x) r.alpha_used = r.row[x * 4 + 3] != 0;
  }
  return true;
}

// One row of n pixels of 1, 4 or 8 bits through the palette.
bool PaletteRow(const Reader& r, const Layout& lay, int n, uint16_t* out) {
  const int bits = lay.bits, per_byte = 8 / bits;
  const uint32_t mask = (1u << bits) - 1;
  for (int x = 0; x < n; ++x) {
    const int shift = 8 - bits * (x % per_byte + 1);
    const uint32_t index = (r.row[x / per_byte] >> shift) & mask;
    if (index >= lay.colours) return false;
    out[x] = r.palette[index];
  }
  return true;
}

// One row of n pixels of 16, 24 or 32 bits through the masks; a pixel less
// than half opaque becomes black where alpha is used.
void DirectRow(const Reader& r, const Layout& lay, int n, uint16_t* out) {
  const int bytes = lay.bits / 8;
  const bool alpha = r.alpha.mask != 0 && r.alpha_used;
  for (int x = 0; x < n; ++x) {
    const uint8_t* p = r.row + x * bytes;
    uint32_t v = p[0] | uint32_t{p[1]} << 8;
    if (bytes >= 3) v |= uint32_t{p[2]} << 16;
    if (bytes == 4) v |= uint32_t{p[3]} << 24;
    out[x] = alpha && r.alpha.Of(v) < 128 ? 0 : To565(r.red.Of(v) << 16 | r.green.Of(v) << 8 | r.blue.Of(v));
  }
}

// The kept rows of an uncompressed picture: the last rows of the file when
// it is stored bottom-up, the first when top-down.
bool ReadRows(Reader& r, const Layout& lay, int w, int h, uint16_t* out, int out_w, int out_h, Fault& fault) {
  const int64_t stride = (int64_t{w} * lay.bits + 31) / 32 * 4;
  const int64_t first = lay.top_down ? 0 : h - out_h;
  const size_t used = static_cast<size_t>((int64_t{out_w} * lay.bits + 7) / 8);
  if (!r.in.SeekTo(lay.pixels_at + first * stride)) return (fault = {kCut}), false;
  for (int k = 0; k < out_h; ++k) {
    if (!LoadMayGoOn()) return (fault = {kClosedWhileLoading}), false;
    if (!r.in.Read(r.row, used) || (k + 1 < out_h && !r.in.Skip(stride - static_cast<int64_t>(used))))
      return (fault = {kCut}), false;
    uint16_t* to = out + static_cast<size_t>(lay.top_down ? k : out_h - 1 - k) * out_w;
    if (lay.bits > 8) {
      DirectRow(r, lay, out_w, to);
    } else if (!PaletteRow(r, lay, out_w, to)) {
      return (fault = {"a pixel's colour is not in its palette"}), false;
    }
  }
  return true;
}

// A run-length picture, code by code. The codes go from the bottom row up:
// a run of one index (RLE8) or of two alternating ones (RLE4), a run of
// indexes given one by one, the end of a row, a move right and up, or the
// end. The place moves only right and up, so each pixel is written once at
// most, and a run or a move past the row's end stops at its end.
bool ReadRuns(Reader& r, const Layout& lay, int w, int h, uint16_t* out, int out_w, int out_h, Fault& fault) {
  const bool four = lay.compression == kRle4;
  std::fill(out, out + static_cast<size_t>(out_w) * out_h, r.palette[0]);
  if (!r.in.SeekTo(lay.pixels_at)) return (fault = {kCut}), false;
  int64_t row = 0;  // from the bottom
  int x = 0;        // never beyond w
  // The pixels of a run at x: n of them, index i of them given by index(i).
  auto run = [&](int n, auto index) {
    const int shown = row >= h - out_h ? std::clamp(out_w - x, 0, n) : 0;
    uint16_t* to = out + static_cast<size_t>(h - 1 - row) * out_w + x;
    for (int i = 0; i < shown; ++i) {
      const uint32_t c = index(i);
      if (c >= lay.colours) return false;
      to[i] = r.palette[c];
    }
    x = static_cast<int>(std::min<int64_t>(int64_t{x} + n, w));
    return true;
  };
  const Fault bad_colour = {"a pixel's colour is not in its palette"};
  while (row < h) {
    uint8_t n, c;
    if (!r.in.Byte(n) || !r.in.Byte(c)) return (fault = {kCut}), false;
    if (n > 0) {  // a run of one index, or of two by turns
      if (!run(n, [&](int i) { return four ? (i & 1 ? c & 15u : c >> 4u) : uint32_t{c}; }))
        return (fault = bad_colour), false;
      continue;
    }
    if (c == 0 || c == 2) {  // the end of a row, or a move
      uint8_t move[2] = {0, 1};
      if (c == 2 && !r.in.Read(move, 2)) return (fault = {kCut}), false;
      x = c == 0 ? 0 : static_cast<int>(std::min<int64_t>(int64_t{x} + move[0], w));
      row += move[1];
      if (!LoadMayGoOn()) return (fault = {kClosedWhileLoading}), false;
      continue;
    }
    if (c == 1) break;  // the end of the picture
    // c indexes given one by one, in bytes padded to an even count.
    const int bytes = four ? (c + 1) / 2 : c;
    uint8_t given[256];
    if (!r.in.Read(given, static_cast<size_t>(bytes + (bytes & 1)))) return (fault = {kCut}), false;
    if (!run(c, [&](int i) { return four ? (i & 1 ? given[i / 2] & 15u : given[i / 2] >> 4u) : uint32_t{given[i]}; }))
      return (fault = bad_colour), false;
  }
  return true;
}

}  // namespace

bool ReadBmp(SDL_RWops* rw, int w, int h, uint16_t* out, int out_w, int out_h, char (&why)[128]) {
  const auto r = std::make_unique<Reader>(rw);
  Layout lay;
  Fault fault{};
  bool ok = ReadLayout(r->in, lay, fault);
  if (ok && lay.bits <= 8) {
    ok = ReadPalette(*r, lay, fault);
  } else if (ok) {
    if (!r->red.Set(lay.masks[0]) || !r->green.Set(lay.masks[1]) || !r->blue.Set(lay.masks[2]) ||
        !r->alpha.Set(lay.masks[3])) {
      fault = {"its colour masks are damaged"};
      ok = false;
    }
    r->alpha_used = !lay.alpha_may_be_unused;
    if (ok && lay.alpha_may_be_unused) ok = LookForAlpha(*r, lay, w, h, fault);
  }
  if (ok && (lay.compression == kRle8 || lay.compression == kRle4))
    ok = ReadRuns(*r, lay, w, h, out, out_w, out_h, fault);
  else if (ok)
    ok = ReadRows(*r, lay, w, h, out, out_w, out_h, fault);
  if (!ok) std::snprintf(why, sizeof why, "%s", LoadMayGoOn() ? fault.why : kClosedWhileLoading);
  return ok;
}

}  // namespace kit
