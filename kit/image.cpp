// Pictures: loading BMP, PNG and JPEG (by content) into RGB565 after a look
// at the header's size, the table of image handles, cutting sheets into
// tiles, and the runs of non-black pixels that the colour key draws.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "kit/byte_order.h"
#include "kit/kit_internal.h"

namespace kit {
namespace {

// Handles start here so that 0 and -1 are never valid and an image handle is
// not mistaken for a sound handle.
constexpr ImageHandle kFirstImage = 0x10000;

std::vector<Image> images;

ImageHandle AddImage(const Image& img) {
  images.push_back(img);
  return kFirstImage + static_cast<ImageHandle>(images.size() - 1);
}

// 8-bit channels to RGB565 by truncation, as PackColor does, so a picture's
// pixel and PackColor of the same colour agree.
uint16_t To565(uint32_t argb) {
  return static_cast<uint16_t>((((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) |
                               ((argb >> 3) & 31));
}

// ---- the header's claim ------------------------------------------------------

enum class Format { kUnknown, kBmp, kPng, kJpeg };

// The format that the first bytes tell, and the size that the header
// claims (-1 when the header is cut short or damaged).
struct Header {
  Format format = Format::kUnknown;
  int64_t w = -1, h = -1;
  int held_per_pixel = 0;  // bytes a pixel the decoder holds besides the picture
};

// No sheet of ours comes near this; a header that claims more is damaged.
constexpr int kMaxPictureSide = 4096;

// What a picture may take while it loads: the decoded picture (at most 4
// bytes a pixel), our copy (2) and what the decoder holds besides.
constexpr int64_t kLoadBudgetBytes = int64_t{100} << 20;

// Bytes read from the start of a file through a small buffer; reading past
// the end gives false.
class ByteReader {
 public:
  explicit ByteReader(SDL_RWops* rw) : rw_(rw) {}
  bool Read(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (at_ == end_ && !Fill()) return false;
      out[i] = buf_[at_++];
    }
    return true;
  }
  bool Skip(int64_t n) {
    const int64_t here = static_cast<int64_t>(end_ - at_);
    if (n <= here) {
      at_ += static_cast<size_t>(n);
      return true;
    }
    at_ = end_ = 0;
    return SDL_RWseek(rw_, n - here, RW_SEEK_CUR) >= 0;
  }

 private:
  bool Fill() {
    at_ = 0;
    end_ = SDL_RWread(rw_, buf_, 1, sizeof buf_);
    return end_ > 0;
  }
  SDL_RWops* rw_;
  uint8_t buf_[4096];
  size_t at_ = 0, end_ = 0;
};

// BMP: the size from the core header (16-bit) or any later one (32-bit; a
// negative height means the rows run top-down).
Header BmpHeader(ByteReader& in) {
  Header hd{Format::kBmp};
  uint8_t b[24];
  if (!in.Read(b, 16)) return hd;  // the rest of the file header and the header size
  const uint32_t size = Le32(b + 12);
  if (size == 12) {
    if (!in.Read(b, 4)) return hd;
    hd.w = Le16(b);
    hd.h = Le16(b + 2);
  } else if (size >= 16) {
    if (!in.Read(b, 8)) return hd;
    hd.w = static_cast<int32_t>(Le32(b));
    hd.h = std::llabs(static_cast<int32_t>(Le32(b + 4)));
  }
  return hd;
}

// PNG: the signature, then the IHDR chunk.
Header PngHeader(ByteReader& in) {
  Header hd{Format::kPng};
  static const uint8_t kRest[6] = {'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t b[22];
  if (!in.Read(b, 22) || !std::equal(kRest, kRest + 6, b) || Be32(b + 6) < 8 ||
      !std::equal(b + 10, b + 14, "IHDR"))
    return hd;
  hd.w = Be32(b + 14);
  hd.h = Be32(b + 18);
  return hd;
}

// JPEG: the segments up to the first frame header; one that is missing or
// comes after the first scan makes no picture. A progressive JPEG holds all
// its coefficients while it decodes, 2 bytes a pixel for each component.
Header JpegHeader(ByteReader& in) {
  Header hd{Format::kJpeg};
  for (;;) {
    uint8_t m = 0;
    do {  // stray bytes before a marker, then fill bytes
      if (!in.Read(&m, 1)) return hd;
    } while (m != 0xFF);
    while (m == 0xFF)
      if (!in.Read(&m, 1)) return hd;
    if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    if (m == 0xD9 || m == 0xDA) return hd;  // the end, or a scan before any frame
    uint8_t b[6];
    if (!in.Read(b, 2) || Be16(b) < 2) return hd;
    const uint32_t length = Be16(b);
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (length < 8 || !in.Read(b, 6)) return hd;
      hd.h = Be16(b + 1);
      hd.w = Be16(b + 3);
      const bool progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
      if (progressive) hd.held_per_pixel = 2 * b[5];
      return hd;
    }
    if (!in.Skip(length - 2)) return hd;
  }
}

Header ReadHeader(SDL_RWops* rw) {
  ByteReader in(rw);
  uint8_t b[2];
  if (!in.Read(b, 2)) return {};
  if (b[0] == 'B' && b[1] == 'M') return BmpHeader(in);
  if (b[0] == 0x89 && b[1] == 'P') return PngHeader(in);
  if (b[0] == 0xFF && b[1] == 0xD8) return JpegHeader(in);
  return {};
}

SDL_Surface* Decode(Format format, SDL_RWops* rw) {
  switch (format) {
    case Format::kBmp: return IMG_LoadBMP_RW(rw);
    case Format::kPng: return IMG_LoadPNG_RW(rw);
    case Format::kJpeg: return IMG_LoadJPG_RW(rw);
    case Format::kUnknown: break;
  }
  return nullptr;
}

// ---- decoded pixels to RGB565 ----------------------------------------------------

// Converts through ARGB8888 a band of rows at a time, so the whole picture is
// never held twice at 32 bits. A see-through pixel (alpha below half, or the
// colour key) becomes black, which transparency 1 leaves out.
bool ToRgb565(SDL_Surface* src, Picture& out) {
  const int w = src->w, h = src->h;
  auto pixels = std::make_shared<uint16_t[]>(static_cast<size_t>(w) * h);
  Uint32 key = 0;
  const bool keyed = SDL_HasColorKey(src) && SDL_GetColorKey(src, &key) == 0;
  const int band = std::max(1, 16384 / w);
  bool ok = SDL_LockSurface(src) == 0;
  for (int y0 = 0; ok && y0 < h; y0 += band) {
    const int rows = std::min(band, h - y0);
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<uint8_t*>(src->pixels) + static_cast<size_t>(y0) * src->pitch, w, rows,
        src->format->BitsPerPixel, src->pitch, src->format->format);
    if (view && src->format->palette) SDL_SetSurfacePalette(view, src->format->palette);
    if (view && keyed) SDL_SetColorKey(view, SDL_TRUE, key);
    SDL_Surface* argb = view ? SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(view);
    ok = argb && SDL_LockSurface(argb) == 0;
    for (int y = 0; ok && y < rows; ++y) {
      const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
      uint16_t* d = pixels.get() + static_cast<size_t>(y0 + y) * w;
      for (int x = 0; x < w; ++x) d[x] = (s[x] >> 24) < 128 ? 0 : To565(s[x]);
    }
    if (ok) SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }
  SDL_UnlockSurface(src);
  if (!ok) return false;
  out.pixels = std::move(pixels);
  out.w = w;
  out.h = h;
  return true;
}

// ---- runs for the colour key ------------------------------------------------------

// A place in a picture where a view of the images' common size starts.
struct Cut {
  int x, y;
};

// Calls f(x1, x2) for each run of non-black pixels of one row of n pixels.
template <typename F>
void ForEachRun(const uint16_t* row, int n, F f) {
  for (int x = 0; x < n;) {
    while (x < n && row[x] == 0) ++x;
    const int x1 = x;
    while (x < n && row[x] != 0) ++x;
    if (x > x1) f(x1, x);
  }
}

// The runs of every row of w x h views at the given cuts, the views' row
// indexes in the order of the cuts; none when there are more runs than one
// for every 8 pixels, where they would cost more than they save.
std::shared_ptr<const RunTable> MakeRuns(const Picture& pic, const std::vector<Cut>& cuts, int w,
                                         int h) {
  size_t count = 0;
  for (const Cut& c : cuts)
    for (int y = 0; y < h; ++y)
      ForEachRun(pic.pixels.get() + static_cast<size_t>(c.y + y) * pic.w + c.x, w,
                 [&](int, int) { ++count; });
  if (count > cuts.size() * w * h / 8) return nullptr;
  auto table = std::make_shared<RunTable>();
  table->row_first.reserve(cuts.size() * (h + 1));
  table->runs.reserve(count);
  for (const Cut& c : cuts) {
    for (int y = 0; y < h; ++y) {
      table->row_first.push_back(static_cast<uint32_t>(table->runs.size()));
      ForEachRun(pic.pixels.get() + static_cast<size_t>(c.y + y) * pic.w + c.x, w,
                 [&](int x1, int x2) {
                   table->runs.push_back({static_cast<uint16_t>(x1), static_cast<uint16_t>(x2)});
                 });
    }
    table->row_first.push_back(static_cast<uint32_t>(table->runs.size()));
  }
  return table;
}

// The w x h view of pic whose top-left is (x, y), without runs.
Image View(const Picture& pic, int x, int y, int w, int h) {
  Image img;
  img.sheet = pic.pixels;
  img.first = pic.pixels.get() + static_cast<size_t>(y) * pic.w + x;
  img.stride = pic.w;
  img.w = w;
  img.h = h;
  return img;
}

// Adds the views of pic at the cuts, with their runs, and gives their handles.
void AddViews(const Picture& pic, const std::vector<Cut>& cuts, int w, int h, ImageHandle* out) {
  const std::shared_ptr<const RunTable> runs = MakeRuns(pic, cuts, w, h);
  for (size_t k = 0; k < cuts.size(); ++k) {
    Image img = View(pic, cuts[k].x, cuts[k].y, w, h);
    if (runs) {
      img.run_table = runs;
      img.row_runs = runs->row_first.data() + k * (h + 1);
      img.runs = runs->runs.data();
    }
    out[k] = AddImage(img);
  }
}

}  // namespace

bool LoadPicture(const char* file, Picture& out) {
  if (!file) return false;
  SDL_RWops* rw = SDL_RWFromFile(file, "rb");
  if (!rw) {
    LogError("cannot load the picture %s: cannot open it", file);
    return false;
  }
  // The decoders allocate whatever size the header claims: look first.
  const Header hd = ReadHeader(rw);
  if (hd.format == Format::kUnknown) {
    LogError("cannot load the picture %s: not a BMP, PNG or JPEG picture", file);
    SDL_RWclose(rw);
    return false;
  }
  if (hd.w < 0 || hd.h < 0) {
    LogError("cannot load the picture %s: its header is damaged or cut short", file);
    SDL_RWclose(rw);
    return false;
  }
  if (hd.w == 0 || hd.h == 0 || hd.w > kMaxPictureSide || hd.h > kMaxPictureSide) {
    LogError("cannot load the picture %s: its header claims %lld x %lld pixels (1 to %d a side)",
             file, static_cast<long long>(hd.w), static_cast<long long>(hd.h), kMaxPictureSide);
    SDL_RWclose(rw);
    return false;
  }
  if (hd.w * hd.h * (4 + 2 + hd.held_per_pixel) > kLoadBudgetBytes) {
    LogError("cannot load the picture %s: its header claims %lld x %lld pixels, more than %lld MB "
             "to decode", file, static_cast<long long>(hd.w), static_cast<long long>(hd.h),
             static_cast<long long>(kLoadBudgetBytes >> 20));
    SDL_RWclose(rw);
    return false;
  }
  SDL_Surface* loaded = SDL_RWseek(rw, 0, RW_SEEK_SET) == 0 ? Decode(hd.format, rw) : nullptr;
  SDL_RWclose(rw);
  if (!loaded) {
    LogError("cannot load the picture %s: %s", file, SDL_GetError());
    return false;
  }
  const bool sane = loaded->w > 0 && loaded->h > 0 && loaded->w <= kMaxPictureSide &&
                    loaded->h <= kMaxPictureSide;
  const bool ok = sane && ToRgb565(loaded, out);
  if (!ok) LogError("cannot load the picture %s: %s", file, sane ? SDL_GetError() : "a bad size");
  SDL_FreeSurface(loaded);
  return ok;
}

const Image* FindImage(ImageHandle handle) {
  const int64_t slot = static_cast<int64_t>(handle) - kFirstImage;
  if (slot < 0 || slot >= static_cast<int64_t>(images.size())) return nullptr;
  const Image& img = images[slot];
  return img.sheet ? &img : nullptr;
}

void ReleaseImages() {
  images.clear();
  images.shrink_to_fit();
}

}  // namespace kit

using namespace kit;

ImageHandle LoadImageFile(const char* file) {
  Picture pic;
  if (!LoadPicture(file, pic)) return -1;
  ImageHandle handle = -1;
  AddViews(pic, {{0, 0}}, pic.w, pic.h, &handle);
  return handle;
}

int LoadImageTiles(const char* file, int count, int across, int down, int w, int h,
                   ImageHandle* handles) {
  (void)down;  // rows follow from count and across
  if (!handles || count <= 0) return -1;
  for (int i = 0; i < count; ++i) handles[i] = -1;
  Picture pic;
  if (across <= 0 || w <= 0 || h <= 0 || !LoadPicture(file, pic)) return -1;
  std::vector<Cut> cuts;
  std::vector<int> slots;
  for (int i = 0; i < count; ++i) {
    const int64_t x = static_cast<int64_t>(i % across) * w, y = static_cast<int64_t>(i / across) * h;
    if (x + w > pic.w || y + h > pic.h) continue;  // a tile off the picture stays -1
    cuts.push_back({static_cast<int>(x), static_cast<int>(y)});
    slots.push_back(i);
  }
  std::vector<ImageHandle> made(cuts.size(), -1);
  AddViews(pic, cuts, w, h, made.data());
  for (size_t k = 0; k < cuts.size(); ++k) handles[slots[k]] = made[k];
  return 0;
}

void DrawImageFile(int x, int y, const char* file, int transparency) {
  Picture pic;
  if (!LoadPicture(file, pic)) return;
  const Image img = View(pic, 0, 0, pic.w, pic.h);
  BlitPart(img, x, y, 0, 0, pic.w, pic.h, transparency != 0, false);
}
