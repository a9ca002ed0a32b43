// Pictures: loading BMP, PNG and JPEG (by content, regular files only) into
// RGB565 after a look at the header's size and what it takes to decode, the
// table of image handles, cutting sheets into tiles, and the runs of
// non-black pixels that the colour key draws. Pixels, runs and decoding are
// booked in the one budget of asset memory.
#include <SDL2/SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/asset_budget.h"
#include "kit/asset_file.h"
#include "kit/byte_order.h"
#include "kit/bmp_reader.h"
#include "kit/byte_reader.h"
#include "kit/kit_internal.h"
#include "kit/jpeg_reader.h"
#include "kit/png_reader.h"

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

// ---- the header's claim ------------------------------------------------------

enum class Format { kUnknown, kBmp, kPng, kJpeg };

// The format that the first bytes tell, and the size that the header
// claims (-1 when the header is cut short or damaged).
struct Header {
  Format format = Format::kUnknown;
  int64_t w = -1, h = -1;
  bool interlaced = false;    // a PNG that needs all the rows kept at 32 bits
  int64_t coefficients = 0;   // a JPEG that keeps the whole image's coefficients: their bytes
  const char* fault = nullptr;  // why the header is refused, when it is more than damaged
};

// The bytes a picture of this header takes while it loads, when the kept
// part of it is kept: that part in ours (2 a pixel) and what the decoder
// holds besides. PNG and JPEG come straight into ours a row at a time,
// through the decoder's own rows (an interlaced PNG keeps all the kept rows
// at 32 bits until its last pass; a JPEG in several scans keeps the
// coefficients of the whole image); a BMP comes straight into ours too,
// through a buffer of its own.
int64_t LoadBytes(const Header& hd, const Picture& kept) {
  const int64_t ours = int64_t{kept.w} * kept.h * 2;
  switch (hd.format) {
    case Format::kPng:
      return ours + hd.w * 16 + (hd.interlaced ? hd.w * 4 * kept.h : 0);
    case Format::kJpeg:
      return ours + hd.w * 4 * 32 + hd.coefficients;
    default:
      return ours + kBmpReaderBytes;
  }
}

// The most a picture file of this header can honestly take: a BMP 4 bytes
// a pixel and 1 MB of headers and palette; a PNG or JPEG 8 bytes a pixel
// (16-bit RGBA, stored) and 16 MB of tags, profiles and thumbnails besides.
// What a decoder reads, and so its time, is bounded by it.
int64_t MostFileBytes(const Header& hd) {
  if (hd.format == Format::kBmp) return hd.w * hd.h * 4 + (int64_t{1} << 20);
  return hd.w * hd.h * 8 + (int64_t{16} << 20);
}

// Room for n pixels, booked already: the bytes go back to the budget with
// the last image that views them.
std::shared_ptr<uint16_t[]> BookedPixels(int64_t n) {
  return std::shared_ptr<uint16_t[]>(new uint16_t[static_cast<size_t>(n)], [n](uint16_t* p) {
    delete[] p;
    ReturnAssetBytes(n * 2);
  });
}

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

// PNG: the signature, then the IHDR chunk up to its interlace method.
Header PngHeader(ByteReader& in) {
  Header hd{Format::kPng};
  static const uint8_t kRest[6] = {'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t b[27];
  if (!in.Read(b, 27) || !std::equal(kRest, kRest + 6, b) || Be32(b + 6) < 13 ||
      !std::equal(b + 10, b + 14, "IHDR"))
    return hd;
  hd.w = Be32(b + 14);
  hd.h = Be32(b + 18);
  hd.interlaced = b[26] != 0;
  return hd;
}

// The bytes of the coefficients of a whole w x h JPEG image: 64 of 2 bytes
// a block of 8 x 8, each component's blocks rounded up to whole units of
// its sampling factors. sampling holds each component's factors (h << 4 | v).
int64_t CoefficientBytes(int64_t w, int64_t h, const uint8_t* sampling, int components) {
  auto factor = [](int f) { return std::clamp(f, 1, 4); };
  int h_max = 1, v_max = 1;
  for (int c = 0; c < components; ++c) {
    h_max = std::max(h_max, factor(sampling[c] >> 4));
    v_max = std::max(v_max, factor(sampling[c] & 15));
  }
  auto blocks = [](int64_t side, int f, int f_max) {
    const int64_t n = (side * f + 8 * f_max - 1) / (8 * f_max);
    return (n + f - 1) / f * f;
  };
  int64_t bytes = 0;
  for (int c = 0; c < components; ++c)
    bytes += blocks(w, factor(sampling[c] >> 4), h_max) * blocks(h, factor(sampling[c] & 15), v_max) * 128;
  return bytes;
}

// JPEG: the segments up to the first scan; a frame header that is missing,
// or no scan after it, makes no picture. The decoder holds the coefficients
// of the whole image when the picture comes in more than one scan: a
// progressive one, or one whose first scan holds fewer components than the
// frame.
Header JpegHeader(ByteReader& in) {
  Header hd{Format::kJpeg};
  bool framed = false, progressive = false;
  int64_t w = 0, h = 0;
  int components = 0;
  uint8_t sampling[255] = {};
  for (int segments = 0;; ++segments) {
    if (segments > kMaxJpegHeadSegments) {
      hd.fault = "more segments before its first scan than a picture is made of";
      return hd;
    }
    uint8_t m = 0;
    do {  // stray bytes before a marker, then fill bytes
      if (!in.Read(&m, 1)) return hd;
    } while (m != 0xFF);
    while (m == 0xFF)
      if (!in.Read(&m, 1)) return hd;
    if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    if (m == 0xD9) return hd;  // the end before any scan
    uint8_t b[6];
    if (!in.Read(b, 2) || Be16(b) < 2) return hd;
    const uint32_t length = Be16(b);
    if (m == 0xDA) {  // the first scan
      if (!framed || length < 3 || !in.Read(b, 1)) return hd;
      hd.w = w;
      hd.h = h;
      if (progressive || b[0] < components)
        hd.coefficients = CoefficientBytes(w, h, sampling, components);
      return hd;
    }
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (framed || length < 8 || !in.Read(b, 6)) return hd;
      framed = true;
      h = Be16(b + 1);
      w = Be16(b + 3);
      components = b[5];
      progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
      if (length < 8 + 3u * components) return hd;
      for (int c = 0; c < components; ++c) {
        if (!in.Read(b, 3)) return hd;
        sampling[c] = b[1];
      }
      if (!in.Skip(length - 8 - 3 * components)) return hd;
      continue;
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
// for every 8 pixels, where they would cost more than they save, or when
// the asset budget has no room for them (the views draw without).
std::shared_ptr<const RunTable> MakeRuns(const Picture& pic, const std::vector<Cut>& cuts, int w,
                                         int h) {
  size_t count = 0;
  for (const Cut& c : cuts)
    for (int y = 0; y < h; ++y)
      ForEachRun(pic.pixels.get() + static_cast<size_t>(c.y + y) * pic.w + c.x, w,
                 [&](int, int) { ++count; });
  if (count > cuts.size() * w * h / 8) return nullptr;
  const int64_t bytes = static_cast<int64_t>(cuts.size() * (h + 1) * sizeof(uint32_t) + count * sizeof(Run));
  if (!BookAssetBytes(bytes)) return nullptr;
  std::shared_ptr<RunTable> table(new RunTable, [bytes](RunTable* t) {
    delete t;
    ReturnAssetBytes(bytes);
  });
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

namespace {

// Why a picture is refused, for its log line.
using Why = char[128];

bool DecodePng(const Header& hd, SDL_RWops* rw, const Picture& out, Why& why) {
  const int w = static_cast<int>(hd.w), h = static_cast<int>(hd.h);
  std::vector<uint8_t> scratch(hd.interlaced ? static_cast<size_t>(w) * 4 * out.h : 0);
  return ReadPng(rw, w, h, hd.interlaced, scratch.data(), out.pixels.get(), out.w, out.h, why);
}

bool Decode(const Header& hd, SDL_RWops* rw, const Picture& out, Why& why) {
  switch (hd.format) {
    case Format::kPng:
      return DecodePng(hd, rw, out, why);
    case Format::kJpeg:
      return ReadJpeg(rw, static_cast<int>(hd.w), static_cast<int>(hd.h), out.pixels.get(), out.w, out.h, why);
    default:
      return ReadBmp(rw, static_cast<int>(hd.w), static_cast<int>(hd.h), out.pixels.get(), out.w, out.h, why);
  }
}

// The decoders allocate whatever size the header claims: look first, and
// book what it takes. Of the picture only the top-left keep_w x keep_h is
// kept.
// *no_room tells a refusal for want of room in the budget, which is no fault
// of the file.
bool ReadPicture(SDL_RWops* rw, int keep_w, int keep_h, Picture& out, Why& why, bool* no_room) {
  const Header hd = ReadHeader(rw);
  if (hd.format == Format::kUnknown) {
    std::snprintf(why, sizeof why, "not a BMP, PNG or JPEG picture");
    return false;
  }
  if (hd.w < 0 || hd.h < 0) {
    std::snprintf(why, sizeof why, "%s", hd.fault ? hd.fault : "its header is damaged or cut short");
    return false;
  }
  if (hd.w == 0 || hd.h == 0 || hd.w > kMaxPictureSide || hd.h > kMaxPictureSide) {
    std::snprintf(why, sizeof why, "its header claims %lld x %lld pixels (1 to %d a side)",
                  static_cast<long long>(hd.w), static_cast<long long>(hd.h), kMaxPictureSide);
    return false;
  }
  const int64_t size = SDL_RWsize(rw), most = MostFileBytes(hd);
  if (size > most) {
    std::snprintf(why, sizeof why, "a file of %.1f MB for %lld x %lld pixels (at most %.1f MB)",
                  static_cast<double>(size) / (1 << 20), static_cast<long long>(hd.w),
                  static_cast<long long>(hd.h), static_cast<double>(most) / (1 << 20));
    return false;
  }
  const Picture kept{nullptr, static_cast<int>(std::min<int64_t>(hd.w, std::max(keep_w, 1))),
                     static_cast<int>(std::min<int64_t>(hd.h, std::max(keep_h, 1)))};
  const int64_t kept_pixels = int64_t{kept.w} * kept.h, need = LoadBytes(hd, kept);
  if (!BookAssetBytes(need)) {
    *no_room = true;
    std::snprintf(why, sizeof why, "its header claims %lld x %lld pixels: %s", static_cast<long long>(hd.w),
                  static_cast<long long>(hd.h), NoAssetBytesLeft());
    return false;
  }
  Picture pic = kept;
  pic.pixels = BookedPixels(kept_pixels);  // its bytes go back with it, whatever happens
  bool ok = SDL_RWseek(rw, 0, RW_SEEK_SET) == 0;
  if (!ok)
    std::snprintf(why, sizeof why, "it cannot be read again from its start");
  else
    ok = Decode(hd, rw, pic, why);
  ReturnAssetBytes(need - kept_pixels * 2);  // what the decoding took besides
  if (ok) out = std::move(pic);
  return ok;
}

}  // namespace

bool LoadPicture(const char* file, Picture& out, int keep_w, int keep_h, struct stat* opened,
                 bool* refused) {
  if (refused) *refused = false;
  if (!file || ClosingNow()) return false;
  Why why = "it cannot be opened";
  const char* open_why = nullptr;
  const int fd = OpenAssetFile(file, &open_why);
  if (opened && (fd < 0 || fstat(fd, opened) != 0)) *opened = {};
  FILE* stream = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (fd >= 0 && !stream) close(fd);
  // The same descriptor is checked, looked at and decoded, and every read
  // of it looks for a close first.
  SDL_RWops* rw = stream ? SDL_RWFromFP(stream, SDL_TRUE) : nullptr;
  if (stream && !rw) std::fclose(stream);
  SDL_RWops* watched = WatchReads(rw);
  if (fd < 0) std::snprintf(why, sizeof why, "it %s", open_why);
  bool no_room = false;
  const bool ok = watched && ReadPicture(watched, keep_w, keep_h, out, why, &no_room);
  if (watched) SDL_RWclose(watched);
  if (rw) SDL_RWclose(rw);
  // A load given up for a close is no fault of the file.
  if (!ok && !g_kit.closing) LogRefusedFile(file, "cannot load the picture %s: %s", file, why);
  if (refused) *refused = !ok && watched && !no_room && !g_kit.closing;
  return ok;
}

// The picture last drawn straight from its file, as much of it as its
// drawing area showed, or that the file was refused, and that file's
// status when it was read: the same file, unchanged, drawn in the same area
// again (the title, before and after the game loads) is not decoded twice,
// whether it loaded or not. A file refused for want of room in the budget
// is tried again.
struct DrawnFile {
  std::string name;
  struct stat file {};
  int keep_w = 0, keep_h = 0;
  Picture pic;
  bool refused = false;
};
DrawnFile last_drawn;

bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

const Image* FindImage(ImageHandle handle) {
  const int64_t slot = static_cast<int64_t>(handle) - kFirstImage;
  if (slot < 0 || slot >= static_cast<int64_t>(images.size())) return nullptr;
  const Image& img = images[slot];
  return img.sheet ? &img : nullptr;
}

void ReleaseImages() {
  last_drawn = {};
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
  if (across <= 0 || w <= 0 || h <= 0) return -1;
  // Only the part the tiles cover is kept, however big the sheet.
  const int64_t rows = (count + across - 1) / across;
  const int64_t keep_w = std::min<int64_t>(int64_t{across} * w, kMaxPictureSide);
  const int64_t keep_h = std::min<int64_t>(rows * h, kMaxPictureSide);
  Picture pic;
  if (!LoadPicture(file, pic, static_cast<int>(keep_w), static_cast<int>(keep_h))) return -1;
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
  // Only the part that can land in the drawing area is decoded: the
  // picture's top-left, as far as the area's right and bottom edges.
  const Rect& area = g_draw.clip;
  const int keep_w = static_cast<int>(std::clamp<int64_t>(int64_t{area.x2} - x, 1, kMaxPictureSide));
  const int keep_h = static_cast<int>(std::clamp<int64_t>(int64_t{area.y2} - y, 1, kMaxPictureSide));
  if (ClosingNow()) return;
  DrawnFile& last = last_drawn;
  struct stat now {};
  const bool again = file && (last.pic.pixels || last.refused) && last.name == file && last.keep_w == keep_w &&
                     last.keep_h == keep_h && stat(file, &now) == 0 && Unchanged(now, last.file);
  if (again && last.refused) return;
  if (!again) {
    last = {};  // its pixels go back to the budget before the next is booked
    Picture pic;
    struct stat opened {};
    bool refused = false;
    if (!LoadPicture(file, pic, keep_w, keep_h, &opened, &refused)) {
      if (refused) last = {file, opened, keep_w, keep_h, {}, true};
      return;
    }
    last = {file, opened, keep_w, keep_h, std::move(pic)};
  }
  const Picture& pic = last.pic;
  const Image img = View(pic, 0, 0, pic.w, pic.h);
  BlitPart(img, x, y, 0, 0, pic.w, pic.h, transparency != 0, false);
}
