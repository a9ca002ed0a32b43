// The blitters and fills against a plain pixel-by-pixel reference, on random
// pictures over a random screen: every way of drawing a picture (whole, a
// part, mirrored, keyed, blended, clipped, from tiles and from a file) and
// every rectangle must leave exactly the reference's pixels, nothing more.
#include <array>
#include <cstring>
#include <random>
#include <sstream>

#include "kit_fixture.h"

namespace {

// A w x h view into a test picture, as the kit cuts tiles.
struct View {
  const TestPicture* pic;
  int ox, oy, w, h;
  uint16_t At(int u, int v) const { return pic->px[(oy + v) * pic->w + ox + u]; }
};

struct Clip {
  int x1, y1, x2, y2;
};

// Each channel of s over d at a/255, rounded to nearest.
uint16_t PlainBlend(uint16_t s, uint16_t d, int a) {
  auto mix = [a](int sv, int dv) { return (sv * a + dv * (255 - a) + 127) / 255; };
  return static_cast<uint16_t>(mix(s >> 11, d >> 11) << 11 | mix((s >> 5) & 63, (d >> 5) & 63) << 5 |
                               mix(s & 31, d & 31));
}

void Put(std::vector<uint16_t>& screen, const Clip& c, int64_t x, int64_t y, uint16_t s, int a) {
  if (x < c.x1 || y < c.y1 || x >= c.x2 || y >= c.y2) return;
  uint16_t& d = screen[y * SCREEN_W + x];
  d = a == 255 ? s : PlainBlend(s, d, a);
}

// The reference: target pixel (x + i, y + j) shows source pixel (sx + i,
// sy + j), or (sx + w - 1 - i, sy + j) when mirrored.
void ReferencePart(std::vector<uint16_t>& screen, const Clip& c, const View& img, int x, int y,
                   int sx, int sy, int w, int h, bool key, bool mirror, int a) {
  if (a == 0) return;
  for (int64_t j = 0; j < h; ++j)
    for (int64_t i = 0; i < w; ++i) {
      const int64_t u = mirror ? int64_t{sx} + w - 1 - i : sx + i, v = sy + j;
      if (u < 0 || v < 0 || u >= img.w || v >= img.h) continue;
      const uint16_t s = img.At(static_cast<int>(u), static_cast<int>(v));
      if (!key || s != 0) Put(screen, c, x + i, y + j, s, a);
    }
}

// "" when the back screen equals the model, else where it first differs.
std::string Difference(const std::vector<uint16_t>& model) {
  const uint16_t* px = KitScreenPixels(SCREEN_BACK);
  if (std::memcmp(px, model.data(), model.size() * 2) == 0) return "";
  for (size_t i = 0; i < model.size(); ++i)
    if (px[i] != model[i]) {
      std::ostringstream out;
      out << "first difference at (" << i % SCREEN_W << ", " << i / SCREEN_W << "): drawn " << std::hex
          << px[i] << ", expected " << model[i];
      return out.str();
    }
  return "";
}

class KitBlitTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A screen of noise, so keys and blends show against every colour.
    TestPicture noise{SCREEN_W, SCREEN_H, {}};
    for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) noise.px.push_back(static_cast<uint16_t>(rng_()));
    WriteBmp(Path("noise.bmp"), noise);
    DrawImageFile(0, 0, Path("noise.bmp").c_str(), 0);
    model_ = noise.px;
    ASSERT_EQ(Difference(model_), "");
  }
  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // The drawing state of the next draw, set in the kit and returned for the model.
  std::pair<Clip, int> RandomState() {
    Clip c{0, 0, SCREEN_W, SCREEN_H};
    if (Rand(0, 2) != 0) {
      c.x1 = Rand(0, 300), c.y1 = Rand(0, 200);
      c.x2 = Rand(c.x1, SCREEN_W), c.y2 = Rand(c.y1, SCREEN_H);
    }
    SetClipArea(c.x1, c.y1, c.x2, c.y2);
    const int amounts[] = {255, 255, 255, 0, 1, 127, 128, 254, Rand(0, 255)};
    const int amount = amounts[Rand(0, 8)];
    const bool alpha = amount != 255 || Rand(0, 1);
    SetBlending(alpha ? BLEND_ALPHA : BLEND_NONE, amount);
    return {c, amount};
  }
  // A place that puts a w x h drawing across an edge of the clip area, or anywhere.
  std::pair<int, int> RandomPlace(const Clip& c, int w, int h) {
    const int x = std::array{c.x1 - w / 2, c.x2 - w / 2, Rand(-w, SCREEN_W)}[Rand(0, 2)] + Rand(-9, 9);
    const int y = std::array{c.y1 - h / 2, c.y2 - h / 2, Rand(-h, SCREEN_H)}[Rand(0, 2)] + Rand(-9, 9);
    return {x, y};
  }

  std::mt19937 rng_{20240611};
  std::vector<uint16_t> model_;
};

// A picture of opaque runs between black runs, the runs' lengths up to
// `run`; with `run` 1 every pixel is black or not at random (too speckled
// for runs).
TestPicture RandomPicture(std::mt19937& rng, int w, int h, int run, int black_percent) {
  TestPicture pic{w, h, {}};
  std::uniform_int_distribution<int> length(1, run), percent(0, 99), colour(1, 0xFFFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w;) {
      const bool black = percent(rng) < black_percent;
      for (int n = run == 1 ? 1 : length(rng); n > 0 && x < w; --n, ++x)
        pic.px.push_back(black ? 0 : static_cast<uint16_t>(colour(rng)));
    }
  return pic;
}

TEST_F(KitBlitTest, PicturesAndTilesDrawAsThePlainReference) {
  struct Shape {
    int w, h, run, black_percent;
  };
  const Shape shapes[] = {
      {32, 48, 12, 57}, {96, 40, 30, 77}, {37, 21, 5, 50}, {9, 7, 3, 40},  {64, 3, 64, 0},
      {3, 5, 1, 50},    {45, 30, 1, 50},  {20, 20, 4, 100}, {150, 12, 9, 30}, {17, 33, 2, 60},
      {100, 24, 70, 25}, {48, 30, 40, 45},
  };
  struct Source {
    ImageHandle handle;
    View view;
  };
  std::vector<TestPicture> pics;
  pics.reserve(std::size(shapes));
  std::vector<Source> sources;
  for (const Shape& s : shapes) {
    pics.push_back(RandomPicture(rng_, s.w, s.h, s.run, s.black_percent));
    const std::string file = Path(("p" + std::to_string(pics.size()) + ".bmp").c_str());
    WriteBmp(file, pics.back());
    sources.push_back({LoadImageFile(file.c_str()), {&pics.back(), 0, 0, s.w, s.h}});
    // The same picture cut into tiles of a third of each side, 3 across.
    const int tw = std::max(1, s.w / 3), th = std::max(1, s.h / 3);
    ImageHandle tiles[9];
    ASSERT_EQ(LoadImageTiles(file.c_str(), 9, 3, 3, tw, th, tiles), 0);
    for (int i = 0; i < 9; ++i) sources.push_back({tiles[i], {&pics.back(), (i % 3) * tw, (i / 3) * th, tw, th}});
  }
  for (const Source& s : sources) ASSERT_NE(s.handle, -1);

  for (int k = 0; k < 1500; ++k) {
    const Source& src = sources[Rand(0, static_cast<int>(sources.size()) - 1)];
    const View& v = src.view;
    const auto [clip, amount] = RandomState();
    const bool key = Rand(0, 3) != 0, part = Rand(0, 2) != 0, mirror = part && Rand(0, 1);
    int sx = 0, sy = 0, w = v.w, h = v.h;
    if (part) {
      sx = Rand(-4, v.w + 2), sy = Rand(-4, v.h + 2);
      w = Rand(-1, v.w + 6), h = Rand(-1, v.h + 6);
    }
    const auto [x, y] = RandomPlace(clip, w, h);
    std::ostringstream what;
    what << "draw " << k << ": picture " << v.pic->w << "x" << v.pic->h << " view (" << v.ox << ", "
         << v.oy << ") " << v.w << "x" << v.h << " at (" << x << ", " << y << ") part (" << sx << ", "
         << sy << ") " << w << "x" << h << " key " << key << " mirror " << mirror << " amount "
         << amount << " clip " << clip.x1 << "," << clip.y1 << "-" << clip.x2 << "," << clip.y2;
    SCOPED_TRACE(what.str());
    if (part)
      DrawImagePart(x, y, sx, sy, w, h, src.handle, key, mirror);
    else
      DrawImageAt(x, y, src.handle, key);
    ReferencePart(model_, clip, v, x, y, sx, sy, w, h, key, mirror, amount);
    ASSERT_EQ(Difference(model_), "");
  }

  // Straight from the file, as the title and the story pictures are drawn.
  for (int k = 0; k < 40; ++k) {
    const int i = Rand(0, static_cast<int>(pics.size()) - 1);
    const auto [clip, amount] = RandomState();
    const auto [x, y] = RandomPlace(clip, pics[i].w, pics[i].h);
    const bool key = Rand(0, 1);
    SCOPED_TRACE(testing::Message() << "file " << i << " at " << x << "," << y << " key " << key);
    DrawImageFile(x, y, Path(("p" + std::to_string(i + 1) + ".bmp").c_str()).c_str(), key);
    ReferencePart(model_, clip, {&pics[i], 0, 0, pics[i].w, pics[i].h}, x, y, 0, 0, pics[i].w,
                  pics[i].h, key, false, amount);
    ASSERT_EQ(Difference(model_), "");
  }
}

// Sprites as the field and the battles draw most of them: whole, keyed,
// opaque, inside the screen. One picture has rows of a single run of every
// length from 0 to 129 at shifting places; the others have runs near
// together and far apart.
TEST_F(KitBlitTest, WholeKeyedSpritesDrawAsThePlainReference) {
  std::vector<TestPicture> pics;
  TestPicture steps{130, 130, std::vector<uint16_t>(130 * 130, 0)};
  for (int y = 0; y < 130; ++y)
    for (int x = (y * 37) % (131 - y), n = 0; n < y; ++x, ++n)
      steps.px[y * 130 + x] = static_cast<uint16_t>(Rand(1, 0xFFFF));
  pics.push_back(steps);
  pics.push_back(RandomPicture(rng_, 32, 48, 12, 40));
  pics.push_back(RandomPicture(rng_, 96, 96, 20, 70));
  pics.push_back(RandomPicture(rng_, 64, 40, 6, 50));
  pics.push_back(RandomPicture(rng_, 200, 30, 50, 60));
  for (size_t i = 0; i < pics.size(); ++i) {
    const TestPicture& pic = pics[i];
    const std::string file = Path(("s" + std::to_string(i) + ".bmp").c_str());
    WriteBmp(file, pic);
    const ImageHandle handle = LoadImageFile(file.c_str());
    ASSERT_NE(handle, -1);
    for (int k = 0; k < 40; ++k) {
      const int x = Rand(0, SCREEN_W - pic.w), y = Rand(0, SCREEN_H - pic.h);
      SCOPED_TRACE(testing::Message() << "picture " << i << " at " << x << "," << y);
      DrawImageAt(x, y, handle, 1);
      ReferencePart(model_, {0, 0, SCREEN_W, SCREEN_H}, {&pic, 0, 0, pic.w, pic.h}, x, y, 0, 0, pic.w,
                    pic.h, true, false, 255);
      ASSERT_EQ(Difference(model_), "");
    }
  }
}

TEST_F(KitBlitTest, RectanglesFillAsThePlainReference) {
  for (int k = 0; k < 1500; ++k) {
    const auto [clip, amount] = RandomState();
    const uint16_t colours[] = {0x0000, 0xFFFF, 0x0101, 0x8410, 0x000C, 0xF800,
                                static_cast<uint16_t>(Rand(0, 0xFFFF))};
    const uint16_t colour = colours[Rand(0, 6)];
    const int w = std::array{1, 2, 7, 8, 9, 17, Rand(0, 700)}[Rand(0, 6)];
    const int h = std::array{1, 2, Rand(0, 500)}[Rand(0, 2)];
    const auto [x1, y1] = RandomPlace(clip, w, h);
    const bool fill = Rand(0, 3) != 0;
    SCOPED_TRACE(testing::Message() << "rectangle " << k << ": (" << x1 << ", " << y1 << ") " << w << "x"
                                    << h << " colour " << colour << " fill " << fill << " amount "
                                    << amount << " clip " << clip.x1 << "," << clip.y1 << "-"
                                    << clip.x2 << "," << clip.y2);
    DrawRectangle(x1, y1, x1 + w, y1 + h, colour, fill);
    if (amount > 0)
      for (int y = std::max(y1, 0); y < std::min(y1 + h, SCREEN_H); ++y)
        for (int x = std::max(x1, 0); x < std::min(x1 + w, SCREEN_W); ++x)
          if (fill || x == x1 || y == y1 || x == x1 + w - 1 || y == y1 + h - 1)
            Put(model_, clip, x, y, colour, amount);
    ASSERT_EQ(Difference(model_), "");
  }
}

}  // namespace
