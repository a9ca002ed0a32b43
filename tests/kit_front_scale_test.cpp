// The front scaled into a window's own pixels: where the picture goes, and
// every window pixel showing the front pixel under it, the bars untouched.
#include <gtest/gtest.h>

#include <vector>

#include "kit/kit_internal.h"

namespace {

using kit::Rect;

struct PlaceCase {
  int out_w, out_h;
  Rect want;
};

TEST(KitFrontScaleTest, ThePictureTakesTheLargestWholeScaleThatFitsCentred) {
  const PlaceCase cases[] = {
      {640, 480, {0, 0, 640, 480}},          // 1x, no bars
      {1280, 1024, {0, 32, 1280, 992}},      // 2x, bars above and below
      {1920, 1080, {320, 60, 1600, 1020}},   // 2x, bars all round
      {1920, 1440, {0, 0, 1920, 1440}},      // 3x
      {1279, 959, {319, 239, 959, 719}},     // just short of 2x: 1x
      {320, 240, {0, 0, 320, 240}},          // smaller: half
      {640, 240, {160, 0, 480, 240}},        // smaller, as the height allows
  };
  for (const PlaceCase& c : cases) {
    const Rect r = kit::PictureRect(c.out_w, c.out_h);
    EXPECT_EQ(std::vector<int>({r.x1, r.y1, r.x2, r.y2}),
              std::vector<int>({c.want.x1, c.want.y1, c.want.x2, c.want.y2}))
        << c.out_w << "x" << c.out_h;
  }
}

// Each window size: the front is scaled into a window whose rows are padded
// past its width, and every window pixel is checked.
TEST(KitFrontScaleTest, EveryWindowPixelShowsTheFrontPixelUnderIt) {
  static std::vector<uint16_t> front(kit::kScreenPixels);
  for (int i = 0; i < kit::kScreenPixels; ++i) front[i] = static_cast<uint16_t>(i * 2654435761u >> 13);
  static std::vector<uint32_t> colours(1 << 16);
  for (uint32_t v = 0; v < colours.size(); ++v) colours[v] = v * 0x9E3779B1u | 1;  // never the bars' 0
  const int sizes[][2] = {{640, 480}, {1280, 1024}, {1920, 1080}, {2000, 1500}, {600, 400}, {320, 240}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1], pitch_px = w + 7;
    std::vector<uint32_t> window(static_cast<size_t>(pitch_px) * h, 0);
    const Rect p = kit::PictureRect(w, h);
    kit::ScaleFront(front.data(), p, reinterpret_cast<uint8_t*>(window.data()), pitch_px * 4,
                    colours.data());
    const int pw = p.x2 - p.x1, ph = p.y2 - p.y1;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < pitch_px; ++x) {
        uint32_t want = 0;
        if (x >= p.x1 && x < p.x2 && y >= p.y1 && y < p.y2) {
          // The front pixel under the window pixel's centre.
          const int sx = (2 * (x - p.x1) + 1) * SCREEN_W / (2 * pw);
          const int sy = (2 * (y - p.y1) + 1) * SCREEN_H / (2 * ph);
          want = colours[front[sy * SCREEN_W + sx]];
        }
        wrong += window[static_cast<size_t>(y) * pitch_px + x] != want;
      }
    EXPECT_EQ(wrong, 0) << w << "x" << h;
  }
}

}  // namespace
