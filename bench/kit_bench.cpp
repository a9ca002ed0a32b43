// The kit's drawing speed on the headless back end, with our own sheets from
// the build's data folder: keyed blits side by side with SDL_BlitSurface on
// the same RGB565 pixels (SDL's plain colour key and its RLE colour key),
// solid fills beside memset, blended fills beside a plain 16-bit blend, a
// field frame, a line of text and a turned picture.
//
// The side-by-side benchmarks time every way inside the same iterations (in
// turns, so all meet the same load on the machine) and report the time per
// blit or fill of each and their ratios as counters. Run with
// --benchmark_repetitions=N and read the medians.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kit/headless.h"
#include "kit/kit.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string DataFile(const char* name) { return std::string(SULVANETH_BUILD_DIR) + "/data/" + name; }

double Ns(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

// The headless kit, started for one benchmark.
struct Kit {
  Kit() {
    KitUseHeadless(true);
    StartKit();
    SetDrawTarget(SCREEN_BACK);
  }
  ~Kit() { ShutDownKit(); }
};

// One of our sheets cut as the game cuts it, in the kit and in SDL surfaces
// of the same RGB565 pixels with black as their colour key: the whole sheet
// for the plain key, and each sprite a surface of its own for the RLE key
// (SDL encodes it at its first blit; a part of a bigger RLE surface would
// be found by decoding every row above it).
struct Sheet {
  const char* file;
  int count, across, w, h;
};

struct SideBySide {
  explicit SideBySide(const Sheet& s) : sheet(s), handles(s.count, -1) {
    const std::string file = DataFile(s.file);
    if (s.count == 1) {
      handles[0] = LoadImageFile(file.c_str());
    } else {
      LoadImageTiles(file.c_str(), s.count, s.across, 0, s.w, s.h, handles.data());
    }
    if (SDL_Surface* bmp = SDL_LoadBMP(file.c_str())) {
      surface = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGB565, 0);
      SDL_FreeSurface(bmp);
    }
    if (surface) {
      SDL_SetColorKey(surface, SDL_TRUE, 0);
      for (int k = 0; k < s.count; ++k) {
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 16, SDL_PIXELFORMAT_RGB565);
        if (!one) break;
        SDL_Rect src = SpriteRect(k);
        SDL_SetColorKey(surface, SDL_FALSE, 0);
        SDL_BlitSurface(surface, &src, one, nullptr);
        SDL_SetColorKey(surface, SDL_TRUE, 0);
        SDL_SetColorKey(one, SDL_TRUE, 0);
        SDL_SetSurfaceRLE(one, 1);
        rle.push_back(one);
      }
    }
    // SDL draws on the kit's own back screen, so that every way meets the
    // same target in the caches.
    screen = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(KitScreenPixels(SCREEN_BACK)),
                                                SCREEN_W, SCREEN_H, 16, SCREEN_W * 2, SDL_PIXELFORMAT_RGB565);
    // Sprite k goes to a place inside the screen, so neither side clips.
    for (int k = 0; k < s.count; ++k)
      places.push_back({(k * 97) % (SCREEN_W - s.w + 1), (k * 53) % (SCREEN_H - s.h + 1)});
  }
  ~SideBySide() {
    SDL_FreeSurface(surface);
    for (SDL_Surface* one : rle) SDL_FreeSurface(one);
    SDL_FreeSurface(screen);
  }
  bool Ok() const {
    for (ImageHandle h : handles)
      if (h == -1) return false;
    return surface && screen && rle.size() == handles.size();
  }
  void DrawKit() const {
    for (int k = 0; k < sheet.count; ++k) DrawImageAt(places[k].x, places[k].y, handles[k], 1);
  }
  SDL_Rect SpriteRect(int k) const {
    return {(k % sheet.across) * sheet.w, (k / sheet.across) * sheet.h, sheet.w, sheet.h};
  }
  void DrawSdl() const {
    for (int k = 0; k < sheet.count; ++k) {
      SDL_Rect src = SpriteRect(k);
      SDL_Rect dst{places[k].x, places[k].y, sheet.w, sheet.h};
      SDL_BlitSurface(surface, &src, screen, &dst);
    }
  }
  void DrawSdlRle() const {
    for (int k = 0; k < sheet.count; ++k) {
      SDL_Rect dst{places[k].x, places[k].y, sheet.w, sheet.h};
      SDL_BlitSurface(rle[k], nullptr, screen, &dst);
    }
  }
  // Each way draws every sprite once on black: the pixels must be the same.
  bool SamePixels() const {
    const uint16_t* px = KitScreenPixels(SCREEN_BACK);
    ClearDrawTarget();
    DrawKit();
    const std::vector<uint16_t> kit(px, px + SCREEN_W * SCREEN_H);
    for (bool use_rle : {false, true}) {
      ClearDrawTarget();
      if (use_rle) DrawSdlRle(); else DrawSdl();
      if (!std::equal(kit.begin(), kit.end(), px)) return false;
    }
    return true;
  }

  Sheet sheet;
  std::vector<ImageHandle> handles;
  std::vector<SDL_Point> places;
  SDL_Surface* surface = nullptr;
  std::vector<SDL_Surface*> rle;  // sprite k alone, RLE-encoded
  SDL_Surface* screen = nullptr;
};

// Counters of a side-by-side benchmark: ns per unit of work of each way and
// their ratio (ours / theirs; below 1 is faster).
void Report(benchmark::State& state, const char* ours, double ours_ns, const char* theirs,
            double theirs_ns, double units) {
  state.counters[ours] = ours_ns / units;
  state.counters[theirs] = theirs_ns / units;
  state.counters["ratio"] = theirs_ns > 0 ? ours_ns / theirs_ns : 0;
}

const Sheet kSheets[] = {
    {"map00.bmp", 72, 8, 32, 32},     // 32 x 32 map tiles (every one fully opaque)
    {"char1.bmp", 144, 18, 32, 48},   // walking frames
    {"enemy0.bmp", 30, 6, 96, 96},    // enemies
    {"effect04.bmp", 1, 1, 640, 256}, // a picture as wide as the screen
    {"enemy0.bmp", 1, 1, 576, 480},   // a whole sheet at once: nearly the full screen
};

// Keyed blits of every sprite of a sheet, ours against SDL_BlitSurface with
// the plain colour key and with the RLE colour key: the median time of a
// blit each way; ratio is ours / plain, ratio_rle ours / RLE.
void BM_KeyedBlitVsSdl(benchmark::State& state) {
  Kit kit;
  const Sheet& sheet = kSheets[state.range(0)];
  state.SetLabel(sheet.file);
  SideBySide sides(sheet);
  if (!sides.Ok()) return state.SkipWithError("a sheet did not load");
  if (!sides.SamePixels()) return state.SkipWithError("the kit and SDL drew different pixels");
  // Each iteration's time of each way; the medians leave out the
  // iterations that another program on the machine cut into.
  std::vector<double> ns[3];  // ours, plain, RLE
  const std::function<void()> ways[3] = {[&] { sides.DrawKit(); }, [&] { sides.DrawSdl(); },
                                         [&] { sides.DrawSdlRle(); }};
  int first = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      const int way = (first + i) % 3;
      const Clock::time_point t0 = Clock::now();
      ways[way]();
      const Clock::time_point t1 = Clock::now();
      ns[way].push_back(Ns(t0, t1));
    }
    first = (first + 1) % 3;
    benchmark::ClobberMemory();
  }
  double median[3];
  for (int way = 0; way < 3; ++way) {
    std::nth_element(ns[way].begin(), ns[way].begin() + ns[way].size() / 2, ns[way].end());
    median[way] = ns[way][ns[way].size() / 2];
  }
  const double units = sheet.count;
  Report(state, "kit_ns", median[0], "sdl_ns", median[1], units);
  state.counters["sdl_rle_ns"] = median[2] / units;
  state.counters["ratio_rle"] = median[2] > 0 ? median[0] / median[2] : 0;
}
BENCHMARK(BM_KeyedBlitVsSdl)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The battle view's solid 480 x 480 fill against memset of the same rows.
// Arg: the colour (black, as the battle clears; a dark blue, as the panel).
void BM_SolidFillVsMemset(benchmark::State& state) {
  Kit kit;
  const PackedColor colour = static_cast<PackedColor>(state.range(0));
  // The same rows of the back screen (a benchmark may write there).
  uint16_t* rows = const_cast<uint16_t*>(KitScreenPixels(SCREEN_BACK));
  auto fill = [&] {
    DrawRectangle(0, 0, 480, 480, colour, 1);
    benchmark::ClobberMemory();
  };
  // The C library's memset: the row's size is kept from the compiler, which
  // would write a known size its own way.
  size_t bytes = 480 * sizeof *rows;
  benchmark::DoNotOptimize(bytes);
  auto set = [&] {
    for (int y = 0; y < 480; ++y) std::memset(rows + y * SCREEN_W, static_cast<int>(colour & 0xFF), bytes);
    benchmark::ClobberMemory();
  };
  double ours = 0, theirs = 0;
  bool kit_first = true;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (kit_first) fill(); else set();
    const Clock::time_point t1 = Clock::now();
    if (kit_first) set(); else fill();
    const Clock::time_point t2 = Clock::now();
    (kit_first ? ours : theirs) += Ns(t0, t1);
    (kit_first ? theirs : ours) += Ns(t1, t2);
    kit_first = !kit_first;
  }
  Report(state, "kit_ns", ours, "memset_ns", theirs, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SolidFillVsMemset)->Arg(0x0000)->Arg(0x000C)->Unit(benchmark::kMicrosecond);

// A plain 16-bit blend, for comparison: each channel of colour over each
// pixel at amount/255, rounded, written the straightforward way.
void PlainBlend(uint16_t* row, int n, uint16_t colour, int a) {
  const int b = 255 - a;
  const int cr = colour >> 11, cg = (colour >> 5) & 63, cb = colour & 31;
  for (int i = 0; i < n; ++i) {
    const int d = row[i];
    const int r = (cr * a + (d >> 11) * b + 127) / 255;
    const int g = (cg * a + ((d >> 5) & 63) * b + 127) / 255;
    const int bl = (cb * a + (d & 31) * b + 127) / 255;
    row[i] = static_cast<uint16_t>(r << 11 | g << 5 | bl);
  }
}

// The classic packed 16-bit blend at 5-bit opacity: green apart from red
// and blue in one 32-bit word, one multiply for all three channels.
void PackedBlend(uint16_t* row, int n, uint16_t colour, int a) {
  const uint32_t a5 = static_cast<uint32_t>(a) >> 3;
  const uint32_t c = (colour | static_cast<uint32_t>(colour) << 16) & 0x07E0F81F;
  for (int i = 0; i < n; ++i) {
    const uint32_t d = (row[i] | static_cast<uint32_t>(row[i]) << 16) & 0x07E0F81F;
    const uint32_t m = ((c * a5 + d * (32 - a5)) >> 5) & 0x07E0F81F;
    row[i] = static_cast<uint16_t>(m | m >> 16);
  }
}

// A fade step: the 480 x 480 view under a grey at half opacity, ours against
// the two plain blends above on the same rows.
void BM_BlendedFillVsPlainBlend(benchmark::State& state) {
  Kit kit;
  const uint16_t grey = static_cast<uint16_t>(PackColor(128, 128, 128));
  std::vector<uint16_t> plain(SCREEN_W * SCREEN_H, 0x4A69), packed(SCREEN_W * SCREEN_H, 0x4A69);
  DrawRectangle(0, 0, SCREEN_W, SCREEN_H, 0x4A69, 1);
  SetBlending(BLEND_ALPHA, 128);
  double ours = 0, theirs = 0, packed_ns = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    DrawRectangle(0, 0, 480, 480, grey, 1);
    benchmark::ClobberMemory();
    const Clock::time_point t1 = Clock::now();
    for (int y = 0; y < 480; ++y) PlainBlend(&plain[y * SCREEN_W], 480, grey, 128);
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    for (int y = 0; y < 480; ++y) PackedBlend(&packed[y * SCREEN_W], 480, grey, 128);
    benchmark::ClobberMemory();
    const Clock::time_point t3 = Clock::now();
    ours += Ns(t0, t1);
    theirs += Ns(t1, t2);
    packed_ns += Ns(t2, t3);
  }
  const double n = static_cast<double>(state.iterations());
  Report(state, "kit_ns", ours, "plain_ns", theirs, n);
  state.counters["packed_ns"] = packed_ns / n;
  state.counters["ratio_packed"] = packed_ns > 0 ? ours / packed_ns : 0;
}
BENCHMARK(BM_BlendedFillVsPlainBlend)->Unit(benchmark::kMicrosecond);

// The kit's part of a field frame with our sheets: 15 x 15 opaque tiles and
// 20 keyed walking frames.
void BM_KitFieldFrame(benchmark::State& state) {
  Kit kit;
  ImageHandle tiles[72], frames[144];
  if (LoadImageTiles(DataFile("map00.bmp").c_str(), 72, 8, 9, 32, 32, tiles) != 0 ||
      LoadImageTiles(DataFile("char1.bmp").c_str(), 144, 18, 8, 32, 48, frames) != 0)
    return state.SkipWithError("a sheet did not load");
  for (auto _ : state) {
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x) DrawImageAt(x * 32, y * 32, tiles[(x + y * 7) % 72], 0);
    for (int i = 0; i < 20; ++i) DrawImageAt((i * 97) % 448, (i * 53) % 432, frames[1 + i * 7], 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KitFieldFrame)->Unit(benchmark::kMicrosecond);

// One line of 22 full-width letters at size 18 (glyphs already cached).
void BM_TextLine(benchmark::State& state) {
  Kit kit;
  ResizeTextFont(18);
  std::string line;
  const char* letters[] = {"\x83\x5C", "\x95\x5C", "\x82\xA0", "\x82\x4F", "\x81\x9F", "\x83\x41"};
  for (int i = 0; i < 22; ++i) line += letters[i % 6];
  for (auto _ : state) {
    DrawTextAt(20, 360, line.c_str(), PackColor(255, 255, 255), 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLine);

// A turned and scaled enemy picture.
void BM_RotatedImage(benchmark::State& state) {
  Kit kit;
  ImageHandle enemies[30];
  if (LoadImageTiles(DataFile("enemy0.bmp").c_str(), 30, 6, 5, 96, 96, enemies) != 0)
    return state.SkipWithError("the enemy sheet did not load");
  double angle = 0;
  for (auto _ : state) {
    DrawImageRotated(320, 240, 1.5, angle += 0.01, enemies[0], 1, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotatedImage);

}  // namespace
