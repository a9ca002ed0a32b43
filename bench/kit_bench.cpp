// The kit's drawing speed on the headless back end: a field frame of tiles
// and keyed sprites, and a line of text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/headless.h"
#include "kit/kit.h"

namespace {

// Starts the headless kit and makes a picture fixture in a temporary directory.
class Kit {
 public:
  Kit() {
    KitUseHeadless(true);
    StartKit();
    SetDrawTarget(SCREEN_BACK);
    char name[] = "/tmp/kit_bench_XXXXXX";
    if (mkdtemp(name)) dir_ = name;
  }
  ~Kit() {
    ShutDownKit();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Draws a w x h picture (a pattern with a black border, for the key) on the
  // back screen, saves it and loads it as an image.
  ImageHandle Picture(int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        DrawRectangle(x, y, x + 1, y + 1, edge ? 0 : PackColor(x * 8, y * 5, 128), 1);
      }
    const std::string file = dir_ + "/p.bmp";
    DrawScreenSave(0, 0, w, h, file.c_str());
    return LoadImageFile(file.c_str());
  }

 private:
  std::string dir_;
};

// One field frame: 15 x 15 opaque 32 x 32 tiles and 20 keyed 32 x 48 sprites.
void BM_FieldFrame(benchmark::State& state) {
  Kit kit;
  const ImageHandle tile = kit.Picture(32, 32), sprite = kit.Picture(32, 48);
  if (tile == -1 || sprite == -1) state.SkipWithError("no picture");
  for (auto _ : state) {
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 15; ++x) DrawImageAt(x * 32 + 80, y * 32, tile, 0);
    for (int i = 0; i < 20; ++i) DrawImageAt((i * 97) % 600, (i * 53) % 430, sprite, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FieldFrame);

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

// A fade step: the whole screen under a half-transparent black rectangle.
void BM_FullScreenBlend(benchmark::State& state) {
  Kit kit;
  SetBlending(BLEND_ALPHA, 128);
  for (auto _ : state) {
    DrawRectangle(0, 0, SCREEN_W, SCREEN_H, 0, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenBlend);

// A turned and scaled 96 x 96 enemy picture.
void BM_RotatedImage(benchmark::State& state) {
  Kit kit;
  const ImageHandle enemy = kit.Picture(96, 96);
  double angle = 0;
  for (auto _ : state) {
    DrawImageRotated(320, 240, 1.5, angle += 0.01, enemy, 1, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotatedImage);

}  // namespace
